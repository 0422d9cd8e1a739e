#pragma once

#include <filesystem>

// True when the PNG file carries a colour profile (an iCCP or sRGB chunk),
// which some libpng versions warn about on every load. Re-encoded frames
// leave it out.
bool hasColourProfile(const std::filesystem::path& file);
