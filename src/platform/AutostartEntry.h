#pragma once

#include <string>

// The desktop entry in the user's autostart folder that starts `program`
// (an absolute path) in `folder` at login. The path is quoted and escaped
// for the entry's Exec key, so any name starts exactly that file and no
// character of it is read as part of a command; TryExec names it too, so
// that desktops skip the entry once the program is gone. Empty when
// entryProblem finds a fault.
std::string autostartEntry(const std::string& program, const std::string& folder);

// Why the paths cannot go into an entry, or empty when they can: a control
// character (the entry cannot carry one), bytes that are not UTF-8, or a
// "%" in the program's path (desktops skip such an entry without a word).
std::string entryProblem(const std::string& program, const std::string& folder);

// The program file named by the text of the link to the running program
// (/proc/self/exe). Once that file is gone the text ends in " (deleted)":
// then the new file at its place, when an upgrade put one there, or empty.
std::string programBehind(const std::string& linkText);

// `program` as the one word of an Exec value.
std::string execArgument(const std::string& program);
