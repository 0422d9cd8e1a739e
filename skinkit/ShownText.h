#pragma once

#include <string>

// `text` with the bytes that would not show in a message written out:
// "\r", "\t", "\0" and "\xNN" for other control bytes.
std::string visible(const std::string& text);

// The same in double quotes.
std::string inQuotes(const std::string& text);
