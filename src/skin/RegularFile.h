#pragma once

#include "sdl/SdlPtr.h"

#include <string>

// Opens `path` for reading only when it is a regular file. Anything else (a
// FIFO, a device, a socket, a directory) is refused like a missing file,
// and the open itself never waits: a FIFO named like a frame cannot hold up
// start-up or a skin reload. Null, with SDL's error naming the path, when
// the file cannot be read.
SdlIOStreamPtr openRegularFile(const std::string& path);
