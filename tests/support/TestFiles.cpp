/*
 * Reads and writes whole files byte for byte, and changes environment variables for the process
 * and for SDL together.
 */
#include "support/TestFiles.h"

#include <SDL3/SDL_stdinc.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    // A bare file name has no parent, so there is no folder to make.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void setEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    // _putenv_s removes a variable when its value is empty, which is how null is passed on.
    _putenv_s(name, value ? value : "");
#else
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
#endif
    if (value) {
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), name, value, true);
    } else {
        SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), name);
    }
}
