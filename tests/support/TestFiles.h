#pragma once

#include <filesystem>
#include <string>

// Files and the environment, as tests set them up.

// Writes `bytes` as the whole file at `path`, making its folders first.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// The whole file at `path`; "" when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Sets (or, with null, removes) an environment variable both for the process
// and in SDL's own copy of the environment, which SDL keeps once started.
void setEnvironment(const char* name, const char* value);
