#pragma once

// What every fuzz target shares: a private scratch folder that is the
// working directory (so skin paths "skin/..." land inside it), a quiet SDL
// log, and small file helpers.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Creates the scratch folder (under $NALVU_FUZZ_SCRATCH, else /dev/shm
// when it exists, so that the per-input file writes stay in memory), makes
// it the working directory and removes it again at a normal exit. Returns
// its path.
const std::string& enterScratchFolder();

// Drops SDL_Log output: the loaders log every broken input, and printing
// millions of lines would only slow the fuzzer down.
void silenceSdlLog();

// Writes `size` bytes to `path` (relative to the working directory),
// creating the parent folders.
void writeFile(const std::string& path, const uint8_t* data, size_t size);
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

// Stops the run with a message when an invariant does not hold, so that
// libFuzzer records the input.
[[noreturn]] void fail(const char* what);

} // namespace fuzz

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            ::fuzz::fail(#condition);                                                                                  \
        }                                                                                                              \
    } while (0)
