/*
 * The first enterScratchFolder call fills one process-wide path, later calls return it unchanged,
 * and the exit handler deletes what it names. Relative paths given to the file helpers depend on
 * that call having set the working directory.
 */
#include "FuzzSupport.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace fuzz {

namespace {

std::string scratch;

void removeScratch()
{
    if (!scratch.empty()) {
        std::error_code ignored;
        // Leaves the folder before deleting it; error codes are used because an exception escaping
        // an exit handler would terminate the process.
        std::filesystem::current_path("/", ignored);
        std::filesystem::remove_all(scratch, ignored);
    }
}

void SDLCALL dropLog(void*, int, SDL_LogPriority, const char*) { }

} // namespace

const std::string& enterScratchFolder()
{
    if (scratch.empty()) {
        // libFuzzer may end the process without running atexit handlers,
        // so scripts/fuzz names a folder of its own and removes it after.
        const char* base = std::getenv("NALVU_FUZZ_SCRATCH");
        // An empty variable counts as unset, or the pattern would start at the root folder.
        if (!base || !*base) {
            base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        }
        std::string pattern = std::string(base) + "/nalvu-fuzz-XXXXXX";
        // mkdtemp overwrites the six X's in place, so pattern then holds the real name.
        if (!mkdtemp(&pattern[0])) {
            std::perror("mkdtemp");
            std::abort();
        }
        scratch = pattern;
        std::filesystem::current_path(scratch);
        std::atexit(removeScratch);
    }
    return scratch;
}

void silenceSdlLog()
{
    SDL_SetLogOutputFunction(dropLog, nullptr);
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    const std::filesystem::path p(path);
    // A bare name such as "pet.xml" has no parent to create.
    if (p.has_parent_path()) {
        std::filesystem::create_directories(p.parent_path());
    }
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void writeFile(const std::string& path, const std::string& bytes)
{
    writeFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz invariant failed: %s\n", what);
    std::fflush(stderr);
    // abort skips atexit handlers, so removeScratch does not run here.
    std::abort();
}

} // namespace fuzz
