/*
 * Keeps other processes that use the same lock file out for as long as the object lives. Taking
 * the lock tries without waiting first, so that the user is told before the call blocks. The
 * handle or descriptor is stored only once the lock is held, so the destructor releases nothing
 * after a failed attempt.
 */
#include "InstallLock.h"

namespace {

const char* const WAITING =
    "nalvu-skin: another nalvu-skin installs or removes a skin in this folder; waiting for it\n";

} // namespace

#ifdef _WIN32

#include <windows.h>

InstallLock::~InstallLock()
{
    if (handle) {
        OVERLAPPED whole{};
        // The range must match the one locked: one byte at offset 0.
        UnlockFileEx(static_cast<HANDLE>(handle), 0, 1, 0, &whole);
        CloseHandle(static_cast<HANDLE>(handle));
    }
}

bool InstallLock::take(const std::filesystem::path& file, std::ostream& note, std::string& problem)
{
    // Sharing is wide open so that a second process can open the file and wait at the lock instead
    // of failing here.
    HANDLE opened = CreateFileW(file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        problem = "cannot open " + file.u8string() + ": error " + std::to_string(GetLastError());
        return false;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(opened, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        note << WAITING << std::flush;
        if (!LockFileEx(opened, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
            problem = "cannot lock " + file.u8string() + ": error " + std::to_string(GetLastError());
            CloseHandle(opened);
            return false;
        }
    }
    handle = opened;
    return true;
}

#else

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstallLock::~InstallLock()
{
    if (fd >= 0) {
        close(fd); // drops the lock
    }
}

bool InstallLock::take(const std::filesystem::path& file, std::ostream& note, std::string& problem)
{
    // O_CLOEXEC keeps a started program from inheriting the descriptor, and with it the lock.
    // O_NOFOLLOW refuses a symbolic link as the file itself.
    const int opened = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (opened < 0) {
        problem = "cannot open " + file.u8string() + ": " + std::strerror(errno);
        return false;
    }
    // Any failure leads to the blocking call, which then reports a real error.
    if (flock(opened, LOCK_EX | LOCK_NB) != 0) {
        note << WAITING << std::flush;
        int locked;
        do {
            locked = flock(opened, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            problem = "cannot lock " + file.u8string() + ": " + std::strerror(errno);
            close(opened);
            return false;
        }
    }
    fd = opened;
    return true;
}

#endif
