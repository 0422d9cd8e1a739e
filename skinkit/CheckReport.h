#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// What `check` found in a skin, in the order it was found, and the two ways
// of writing it out: one line per finding for people, JSON for scripts.
class CheckReport {
public:
    enum class Level {
        ERROR,   // Nalvu would not show the skin as meant
        WARNING, // Nalvu shows it, but probably not as the author meant
        NOTE,    // how Nalvu will read or play something
    };

    struct Finding {
        Level level = Level::ERROR;
        std::string file; // as the user sees it, relative to where they run the tool
        int32_t line = 0; // 0: about the file as a whole
        std::string message;
        std::string state; // the State it concerns, if any
        int32_t frame = 0; // from 1; 0 when not about one frame
    };

    std::string skinName;
    bool builtin = false;
    std::vector<Finding> findings;
    // Filled in by the checker for the summary.
    size_t stateCount = 0;
    size_t frameCount = 0;
    size_t soundCount = 0;

    void add(Level level, const std::string& file, int32_t line, const std::string& message,
             const std::string& state = "", int32_t frame = 0);
    int count(Level level) const;
    // Puts the findings in reading order: those of `firstFile` by line
    // (the ones about the whole file after them), then the other files.
    void sort(const std::string& firstFile);

    // "file:line: level: message" (no ":line" for a whole file), then a
    // summary line.
    void writeText(std::ostream& out) const;
    // {"skin": ..., "status": ..., "errors": n, "warnings": n, "findings": [...]}
    void writeJson(std::ostream& out, int status) const;

    static const char* levelName(Level level);
};
