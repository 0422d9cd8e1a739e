#pragma once

#include <cstdio>
#include <string>

// Everything written to standard output or standard error from construction
// until `text` is first called (or the capture goes), caught at the file
// descriptor: printf, std::cout and SDL's own output alike. Two captures of
// one stream do not nest.
class OutputCapture {
public:
    enum Stream {
        STANDARD_OUTPUT,
        STANDARD_ERROR
    };

    explicit OutputCapture(Stream stream = STANDARD_OUTPUT);
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // What was written; the first call ends the capture.
    std::string text();

private:
    void flush();

    FILE* stream;
    int streamFd;
    int savedFd = -1;
    FILE* file;
    std::string captured;
    bool done = false;
};
