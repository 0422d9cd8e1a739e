/*
 * Points a standard descriptor at a temporary file, then on the first text() restores it and reads
 * the file back.
 */
#include "support/OutputCapture.h"

#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

OutputCapture::OutputCapture(Stream which)
    : stream(which == STANDARD_OUTPUT ? stdout : stderr), streamFd(fileno(stream)), file(std::tmpfile())
{
    // Text still buffered from before the capture would otherwise land in the file.
    flush();
    savedFd = dup(streamFd);
    if (file) {
        dup2(fileno(file), streamFd);
    }
}

OutputCapture::~OutputCapture()
{
    text();
}

void OutputCapture::flush()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stream);
}

std::string OutputCapture::text()
{
    if (done) {
        return captured;
    }
    done = true;
    // Must precede the dup2, or buffered output would miss the file.
    flush();
    dup2(savedFd, streamFd);
    close(savedFd);
    if (file) {
        std::rewind(file);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            captured.append(buffer, n);
        }
        std::fclose(file);
    }
    return captured;
}
