#pragma once

#include <filesystem>
#include <ostream>
#include <string>

// One install or remove at a time in a user's folder: two at once could
// move one skin's definition in beside the other's folder, or clear each
// other's scratch folders. The lock goes with the process however it ends.
class InstallLock {
public:
    InstallLock() = default;
    ~InstallLock();
    InstallLock(const InstallLock&) = delete;
    InstallLock& operator=(const InstallLock&) = delete;

    // Takes the lock on `file` (made when missing), waiting for as long as
    // another holds it and saying so once to `note`. False, with `problem`
    // set, when the file cannot be opened or locked.
    bool take(const std::filesystem::path& file, std::ostream& note, std::string& problem);

#ifdef _WIN32
    void* handle = nullptr;
#else
    int fd = -1;
#endif
};
