#include "menu/SettingsStorage.h"

#include <SDL3/SDL.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

const char* const ORGANISATION = "Kivikorento";
const char* const APPLICATION = "Nalvu";
const char* const FILE_NAME = "mem.nvk";
const char* const TEMP_FILE_NAME = "mem.nvk.tmp";

// The folder of SDL's user storage for these names, with its trailing
// separator; SDL creates it when missing. Empty when there is none, with
// SDL_GetError telling why.
std::string userFolder()
{
    char* path = SDL_GetPrefPath(ORGANISATION, APPLICATION);
    if (!path) {
        return std::string();
    }
    std::string folder = path;
    SDL_free(path);
    return folder;
}

enum class ReadOutcome {
    READ,
    MISSING, // no file, or something other than a regular file in its place
    FAILED
};

ReadOutcome notAFile(const std::string& path)
{
    SDL_SetError("%s is not a regular file", path.c_str());
    return ReadOutcome::MISSING;
}

// Reads at most `limit` bytes from the start of the regular file at `path`.
// Nothing else is read or even opened for reading, so no FIFO, device or
// socket can block the read or answer with endless data.
ReadOutcome readStart(const std::string& path, size_t limit, std::string& bytes)
{
    SDL_PathInfo info;
    if (!SDL_GetPathInfo(path.c_str(), &info)) {
        const std::string reason = SDL_GetError();
        SDL_SetError("%s: %s", path.c_str(), reason.c_str());
        return ReadOutcome::MISSING;
    }
    if (info.type != SDL_PATHTYPE_FILE) {
        return notAFile(path);
    }
    std::string buffer(limit, '\0');
    size_t length = 0;
#if defined(_WIN32)
    SDL_IOStream* file = SDL_IOFromFile(path.c_str(), "rb");
    if (!file) {
        return ReadOutcome::FAILED;
    }
    while (length < limit) {
        const size_t got = SDL_ReadIO(file, &buffer[length], limit - length);
        if (got == 0) {
            break;
        }
        length += got;
    }
    const bool failed = SDL_GetIOStatus(file) == SDL_IO_STATUS_ERROR;
    SDL_CloseIO(file);
#else
    // Something else may have taken the name since the look above: opening
    // without blocking and looking again at what was opened closes that gap.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SDL_SetError("%s: %s", path.c_str(), std::strerror(errno));
        return ReadOutcome::FAILED;
    }
    struct stat opened { };
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(fd);
        return notAFile(path);
    }
    bool failed = false;
    while (length < limit) {
        const ssize_t got = read(fd, &buffer[length], limit - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            SDL_SetError("%s: %s", path.c_str(), std::strerror(errno));
            failed = true;
        }
        if (got <= 0) {
            break;
        }
        length += static_cast<size_t>(got);
    }
    close(fd);
#endif
    if (failed) {
        return ReadOutcome::FAILED;
    }
    buffer.resize(length);
    bytes.swap(buffer);
    return ReadOutcome::READ;
}

// Writes `text` to `temp`, syncs it to the disk and renames it to `path`.
// Every step is checked: a full disk may only show when the buffered text
// is flushed, and the old file must stay until the new one is complete.
bool replaceFile(const std::string& temp, const std::string& path, const std::string& text)
{
    // Whatever has the temporary name is a leftover of ours; a FIFO there
    // would otherwise make the open below wait for a reader.
    SDL_RemovePath(temp.c_str());

    std::string failure;
    auto check = [&failure](bool ok) {
        if (!ok && failure.empty()) {
            failure = SDL_GetError();
        }
        return ok;
    };
    SDL_IOStream* file = SDL_IOFromFile(temp.c_str(), "wb");
    if (check(file != nullptr)) {
        if (check(SDL_WriteIO(file, text.data(), text.size()) == text.size())) {
            // Pushes the buffered text out and syncs it to the disk.
            check(SDL_FlushIO(file));
        }
        check(SDL_CloseIO(file));
    }
    if (failure.empty() && check(SDL_RenamePath(temp.c_str(), path.c_str()))) {
        return true;
    }
    SDL_RemovePath(temp.c_str());
    SDL_SetError("%s: %s", path.c_str(), failure.c_str());
    return false;
}

} // namespace

bool readSettingsFile(std::string& bytes)
{
    const std::string folder = userFolder();
    const ReadOutcome outcome =
        folder.empty() ? ReadOutcome::MISSING : readStart(folder + FILE_NAME, SETTINGS_FILE_MAX_BYTES, bytes);
    if (outcome == ReadOutcome::MISSING) {
        SDL_Log("could not get mem.nvk size %s", SDL_GetError());
    } else if (outcome == ReadOutcome::FAILED) {
        SDL_Log("mem.nvk read failed %s", SDL_GetError());
    }
    return outcome == ReadOutcome::READ;
}

bool writeSettingsFile(const std::string& text)
{
    const std::string folder = userFolder();
    const bool written = !folder.empty() && replaceFile(folder + TEMP_FILE_NAME, folder + FILE_NAME, text);
    if (!written) {
        SDL_Log("mem.nvk write failed %s", SDL_GetError());
    }
    return written;
}
