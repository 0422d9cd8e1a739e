#pragma once

#include <string>

// `text` in double quotes, with the bytes that would not show in a message
// written out: "\r", "\t", "\0" and "\xNN" for other control bytes.
std::string inQuotes(const std::string& text);
