#pragma once

#include <SDL3/SDL_log.h>

#include <mutex>
#include <string>
#include <vector>

// Every message of the program's log from construction to destruction, one
// line each, in the order logged, debug lines too (which SDL drops by
// default); SDL's previous output and priority are put back at destruction. SDL may
// log from its own threads (the audio thread), so the lines are guarded.
//
// One matching rule for every test: a line matches as a whole, or by its
// start. A message puts its fixed words first; what follows them (SDL's error
// text, a path) is the part a test may not know.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // How many lines are exactly `line`.
    int count(const std::string& line) const;
    // How many lines start with `prefix`.
    int countStartingWith(const std::string& prefix) const;
    // The first line that starts with `prefix`, or "" when none does.
    std::string firstStartingWith(const std::string& prefix) const;
    // Every line, each followed by a line feed: to show with a failure.
    std::string text() const;
    // The lines a user sees without asking for more (info and above), each
    // followed by a line feed.
    std::string shownText() const;
    void clear();

private:
    static void SDLCALL collect(void* self, int category, SDL_LogPriority priority, const char* message);

    mutable std::mutex mutex;
    std::vector<std::string> captured;
    std::vector<SDL_LogPriority> priorities; // one per captured line
    SDL_LogOutputFunction previous = nullptr;
    SDL_LogPriority previousPriority = SDL_LOG_PRIORITY_INFO;
    void* previousData = nullptr;
};
