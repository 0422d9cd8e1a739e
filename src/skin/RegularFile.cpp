/*
 * Opens a path as an SDL stream for reading if it is a regular file, and otherwise reports the
 * reason through SDL's error and an optional FileRefusal. On Windows the path's type is checked
 * first and SDL then opens it. Elsewhere the file is opened first and the descriptor itself is
 * checked, then travels as the stream's userdata through the size, seek, read and close callbacks.
 */
#include "skin/RegularFile.h"

#ifdef _WIN32

SdlIOStreamPtr openRegularFile(const std::string& path, FileRefusal* refusal)
{
    FileRefusal ignored;
    // With a null `refusal` the reason goes to a local, so the code below can set it without a
    // check.
    FileRefusal& why = refusal ? *refusal : ignored;
    why = FileRefusal::NONE;
    SDL_PathInfo info;
    if (!SDL_GetPathInfo(path.c_str(), &info)) {
        const std::string reason = SDL_GetError(); // SDL_SetError must not read its own buffer
        SDL_SetError("Couldn't open %s: %s", path.c_str(), reason.c_str());
        why = FileRefusal::MISSING;
        return nullptr;
    }
    if (info.type != SDL_PATHTYPE_FILE) {
        SDL_SetError("Couldn't open %s: not a regular file", path.c_str());
        why = FileRefusal::NOT_REGULAR;
        return nullptr;
    }
    SdlIOStreamPtr io(SDL_IOFromFile(path.c_str(), "rb"));
    if (!io) {
        why = FileRefusal::UNREADABLE;
    }
    return io;
}

#else

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An SDL stream over a file descriptor that was checked to be a regular file.
Sint64 SDLCALL fileSize(void* userdata)
{
    struct stat info;
    if (fstat(static_cast<int>(reinterpret_cast<intptr_t>(userdata)), &info) != 0) {
        SDL_SetError("fstat: %s", std::strerror(errno));
        return -1;
    }
    return static_cast<Sint64>(info.st_size);
}

Sint64 SDLCALL fileSeek(void* userdata, Sint64 offset, SDL_IOWhence whence)
{
    int how = SEEK_SET;
    if (whence == SDL_IO_SEEK_CUR) {
        how = SEEK_CUR;
    } else if (whence == SDL_IO_SEEK_END) {
        how = SEEK_END;
    }
    const off_t at = lseek(static_cast<int>(reinterpret_cast<intptr_t>(userdata)), static_cast<off_t>(offset), how);
    if (at < 0) {
        SDL_SetError("lseek: %s", std::strerror(errno));
        return -1;
    }
    return static_cast<Sint64>(at);
}

size_t SDLCALL fileRead(void* userdata, void* ptr, size_t size, SDL_IOStatus* status)
{
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(userdata));
    ssize_t got;
    // A signal that arrives before any byte is read makes read() fail with EINTR; that is no file
    // error, so the call is repeated.
    do {
        got = read(fd, ptr, size);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        SDL_SetError("read: %s", std::strerror(errno));
        *status = SDL_IO_STATUS_ERROR;
        return 0;
    }
    // A request for zero bytes also returns 0, which does not mean the end of the file.
    if (got == 0 && size > 0) {
        *status = SDL_IO_STATUS_EOF;
    }
    return static_cast<size_t>(got);
}

bool SDLCALL fileClose(void* userdata)
{
    return close(static_cast<int>(reinterpret_cast<intptr_t>(userdata))) == 0;
}

} // namespace

SdlIOStreamPtr openRegularFile(const std::string& path, FileRefusal* refusal)
{
    FileRefusal ignored;
    FileRefusal& why = refusal ? *refusal : ignored;
    why = FileRefusal::NONE;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because the stat below may overwrite errno before the message is built.
        const int error = errno;
        struct stat info;
        const bool seen = stat(path.c_str(), &info) == 0;
        if (seen && !S_ISREG(info.st_mode)) {
            // A socket cannot be opened at all, but is no more a regular
            // file than a FIFO.
            SDL_SetError("Couldn't open %s: not a regular file", path.c_str());
            why = FileRefusal::NOT_REGULAR;
            return nullptr;
        }
        // What cannot even be looked at is missing.
        SDL_SetError("Couldn't open %s: %s", path.c_str(), std::strerror(error));
        why = seen ? FileRefusal::UNREADABLE : FileRefusal::MISSING;
        return nullptr;
    }
    struct stat info;
    // Opening a directory or a FIFO read-only can succeed, so those are caught here. fstat looks
    // at the open descriptor, so a path replaced meanwhile cannot change the answer.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        SDL_SetError("Couldn't open %s: not a regular file", path.c_str());
        why = FileRefusal::NOT_REGULAR;
        return nullptr;
    }
    // Reads of a regular file block as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    SDL_IOStreamInterface calls;
    // Clears the callbacks that are not set below, so the stream has no write call.
    SDL_INIT_INTERFACE(&calls);
    calls.size = fileSize;
    calls.seek = fileSeek;
    calls.read = fileRead;
    calls.close = fileClose;
    SDL_IOStream* io = SDL_OpenIO(&calls, reinterpret_cast<void*>(static_cast<intptr_t>(fd)));
    if (!io) {
        // No stream took over the descriptor, so it is closed here; after success, closing the
        // stream does that through fileClose.
        close(fd);
        why = FileRefusal::UNREADABLE;
    }
    return SdlIOStreamPtr(io);
}

#endif
