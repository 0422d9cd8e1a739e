/*
 * Puts a callback in place of SDL's log output, which stores each message with its priority under
 * a mutex. Most queries work on the copy that lines() returns, so the lock is not held while they
 * compare or join text.
 */
#include "support/LogCapture.h"

LogCapture::LogCapture()
{
    // Must be read before the next line replaces them, or the destructor would have nothing to
    // restore.
    SDL_GetLogOutputFunction(&previous, &previousData);
    SDL_SetLogOutputFunction(&LogCapture::collect, this);
    previousPriority = SDL_GetLogPriority(SDL_LOG_CATEGORY_APPLICATION);
    SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_VERBOSE);
}

LogCapture::~LogCapture()
{
    SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, previousPriority);
    SDL_SetLogOutputFunction(previous, previousData);
}

void SDLCALL LogCapture::collect(void* self, int, SDL_LogPriority priority, const char* message)
{
    LogCapture* capture = static_cast<LogCapture*>(self);
    const std::lock_guard<std::mutex> lock(capture->mutex);
    // The text is copied, and both lists grow under one lock, so index i means the same message in
    // each.
    capture->captured.emplace_back(message);
    capture->priorities.push_back(priority);
}

std::vector<std::string> LogCapture::lines() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return captured;
}

int LogCapture::count(const std::string& line) const
{
    int n = 0;
    for (const std::string& logged : lines()) {
        n += logged == line ? 1 : 0;
    }
    return n;
}

int LogCapture::countStartingWith(const std::string& prefix) const
{
    int n = 0;
    for (const std::string& logged : lines()) {
        // compare() cuts the range at the line's end, so a line shorter than the prefix simply
        // differs.
        n += logged.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return n;
}

std::string LogCapture::firstStartingWith(const std::string& prefix) const
{
    for (const std::string& logged : lines()) {
        if (logged.compare(0, prefix.size(), prefix) == 0) {
            return logged;
        }
    }
    return std::string();
}

std::string LogCapture::text() const
{
    std::string all;
    for (const std::string& logged : lines()) {
        all += logged + "\n";
    }
    return all;
}

std::string LogCapture::shownText() const
{
    // Locks here instead of calling lines(), because texts and priorities must match; the mutex is
    // not recursive.
    const std::lock_guard<std::mutex> lock(mutex);
    std::string shown;
    for (size_t i = 0; i < captured.size(); ++i) {
        if (priorities[i] >= SDL_LOG_PRIORITY_INFO) {
            shown += captured[i] + "\n";
        }
    }
    return shown;
}

void LogCapture::clear()
{
    const std::lock_guard<std::mutex> lock(mutex);
    captured.clear();
    priorities.clear();
}
