#pragma once

#include "sdl/SdlPtr.h"

#include <string>

// Why openRegularFile gave no stream.
enum class FileRefusal {
    NONE,
    MISSING,     // nothing there that can be looked at
    NOT_REGULAR, // a FIFO, a device, a socket or a directory
    UNREADABLE,  // a regular file that cannot be opened for reading
};

// Opens `path` for reading only when it is a regular file. Anything else (a
// FIFO, a device, a socket, a directory) is refused like a missing file,
// and the open itself never waits: a FIFO named like a frame or like the
// settings file cannot hold up start-up or a skin reload. Null, with SDL's
// error naming the path and `refusal` (when given) saying why, when the file
// cannot be read.
SdlIOStreamPtr openRegularFile(const std::string& path, FileRefusal* refusal = nullptr);
