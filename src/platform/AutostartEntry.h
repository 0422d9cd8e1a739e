#pragma once

#include <string>

// The desktop entry in the user's autostart folder that starts `program`
// (an absolute path) in `folder` at login. The path is quoted and escaped
// for the entry's Exec key, so any name starts exactly that file and no
// character of it is read as part of a command. Empty when a path holds a
// control character, which the entry cannot carry.
std::string autostartEntry(const std::string& program, const std::string& folder);

// `program` as the one word of an Exec value.
std::string execArgument(const std::string& program);
