#pragma once

#include <string>

// What the program was asked to do on its command line.
class CommandLine {
public:
    // A setting that an option turns on or off (or leaves as it is).
    enum class Switch {
        UNCHANGED,
        ON,
        OFF
    };
    using Autostart = Switch;

    static const char* const USAGE;

    // Reads argv[1] to argv[argc - 1].
    static CommandLine parse(int argc, const char* const* argv);

    bool verbose = false; // diagnostics too, not only warnings and errors
    bool help = false;
    bool quit = false; // ask the running Nalvu to end, and exit
    Switch autostart = Switch::UNCHANGED;
    Switch walkOnWindows = Switch::UNCHANGED;
    std::string error; // what could not be understood; empty when all was
};
