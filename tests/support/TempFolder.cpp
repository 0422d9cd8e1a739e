#include "support/TempFolder.h"

#include <SDL3/SDL_timer.h>

#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix)
{
    // Tests run as separate processes at the same time: the clock in
    // nanoseconds and a count make a name that no other run takes.
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() /
                                   (prefix + "-" + std::to_string(SDL_GetTicksNS()) + "-" + std::to_string(++serial));
        if (fs::create_directory(candidate)) {
            path = candidate;
            return;
        }
    }
    throw std::runtime_error("no fresh temporary folder for " + prefix);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

TempWorkDir::TempWorkDir() : folder("nalvu-workdir"), path(folder.path), previous(fs::current_path())
{
    fs::current_path(path);
}

TempWorkDir::~TempWorkDir()
{
    std::error_code ignored;
    fs::current_path(previous, ignored);
}
