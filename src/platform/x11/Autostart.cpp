/*
 * Turns starting at login on and off through a desktop entry in the user's autostart folder;
 * whether that file exists is the only state kept. Switching on finds the program to start, checks
 * that its path fits an entry, makes the folder and then writes the file. Switching off removes
 * it. A step that fails leaves its reason in SDL's error and makes setAutostart() return false.
 */
#include "platform/Autostart.h"

#include "platform/AutostartEntry.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const ENTRY_NAME = "nalvu.desktop";

// Without a usable XDG_CONFIG_HOME this falls back to HOME, and to the password database when HOME
// is unset or empty.
std::string configHome()
{
    // Only an absolute path counts; a relative one is to be ignored.
    const char* xdg = SDL_getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        return xdg;
    }
    const char* home = SDL_getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    return std::string(home ? home : "") + "/.config";
}

std::string autostartFolder()
{
    return configHome() + "/autostart";
}

// The program to start at login: the launcher that started this one (the
// package's and the archive's set NALVU_LAUNCHER), or this very program.
std::string programToStart()
{
    const char* launcher = SDL_getenv("NALVU_LAUNCHER");
    if (launcher && launcher[0] == '/' && access(launcher, X_OK) == 0) {
        return launcher;
    }
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) {
        SDL_SetError("cannot tell where this program is");
        return std::string();
    }
    // readlink adds no terminating null, so the string is built from the returned length.
    const std::string link(path, static_cast<size_t>(length));
    const std::string program = programBehind(link);
    if (program.empty()) {
        SDL_SetError("this program's file is gone (%s): it was removed since it started", link.c_str());
    }
    return program;
}

// "/usr/bin/nalvu" gives "/usr/bin"; "/nalvu" gives "/" rather than an empty string.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Creates `path` and its missing parents, private to the user as the
// configuration folders are.
bool makeFolder(const std::string& path)
{
    // The search starts at 1 to skip the leading slash. "/home/a/.config" makes "/home", "/home/a"
    // and, once no slash is left and substr takes everything, the full path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            SDL_SetError("cannot make the folder %s: %s", part.c_str(), std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat info { };
    // mkdir also reports EEXIST for a plain file, so the end result is checked to be a folder.
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        SDL_SetError("%s is not a folder", path.c_str());
        return false;
    }
    return true;
}

// Writes to a temporary file beside the target and renames it over the old one, so a reader finds
// either the old entry or the complete new one.
bool writeWhole(const std::string& path, const std::string& text)
{
    const std::string temp = path + ".tmp";
    // A leftover from an interrupted write would make O_EXCL fail.
    unlink(temp.c_str());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        SDL_SetError("cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const int writeErrno = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temp.c_str(), path.c_str()) != 0) {
        SDL_SetError("cannot write %s: %s", path.c_str(), std::strerror(written && closed ? errno : writeErrno));
        unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string autostartLocation()
{
    return autostartFolder() + "/" + ENTRY_NAME;
}

bool autostartEnabled()
{
    return access(autostartLocation().c_str(), F_OK) == 0;
}

bool setAutostart(bool on)
{
    const std::string path = autostartLocation();
    if (!on) {
        // An entry that is already gone counts as switched off.
        if (unlink(path.c_str()) != 0 && errno != ENOENT) {
            SDL_SetError("cannot remove %s: %s", path.c_str(), std::strerror(errno));
            return false;
        }
        return true;
    }
    const std::string program = programToStart();
    if (program.empty()) {
        return false;
    }
    // Checked before anything is written, so a refused path leaves an existing entry as it was.
    const std::string problem = entryProblem(program, folderOf(program));
    if (!problem.empty()) {
        SDL_SetError("the path %s cannot be written into a desktop entry: %s", program.c_str(), problem.c_str());
        return false;
    }
    const std::string entry = autostartEntry(program, folderOf(program));
    // An existing entry is replaced, which also updates the program's path if it has moved.
    return makeFolder(autostartFolder()) && writeWhole(path, entry);
}
