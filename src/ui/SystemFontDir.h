#pragma once

#include <string>

// The first place a widget font is looked for: the system's own fonts.
//
// On Windows this is the Windows directory's "fonts" folder; elsewhere the
// system's font configuration is asked where the file of exactly that name
// lives. The answer is a full path to try, or an empty string when the
// system has no such place (and the lookup moves on to the fixed folders).
std::string systemFontPath(const std::string& fileName);

// Builds the path in the Windows fonts folder from what
// GetWindowsDirectoryA reported into its 260-byte buffer: the directory is
// used only when the reported length is 1 to 259 (0 means failure, 260 or
// more means the buffer was too small and holds nothing usable).
std::string windowsFontPath(const char* directory, unsigned reportedLength, const std::string& fileName);

// Turns the system lookup off (true) or back on, so that tests can see
// what happens when no font file can be found.
void disableSystemFontLookup(bool disabled);
