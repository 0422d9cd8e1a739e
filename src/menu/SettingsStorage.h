#pragma once

#include <cstdint>
#include <string>

// "mem.nvk" in the user storage of "Kivikorento"/"Nalvu". Each call opens the
// storage, does its one job and closes it again.

// A settings file is a few dozen bytes; anything past this is not one, and
// reading it whole could exhaust memory.
constexpr uint64_t SETTINGS_FILE_MAX_BYTES = 4096;

// Reads the whole file into `bytes`. On failure logs "could not get mem.nvk
// size %s" or "mem.nvk read failed %s" and returns false, `bytes` untouched.
bool readSettingsFile(std::string& bytes);

// Replaces the file with `text`. The text goes to "mem.nvk.tmp" first and is
// then renamed over "mem.nvk", so a failed write never leaves the old file
// cut short. On failure logs "mem.nvk write failed %s" and returns false.
bool writeSettingsFile(const std::string& text);
