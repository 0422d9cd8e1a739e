/*
 * Turns the argument list into a CommandLine value, going left to right and stopping at the first
 * error. Plain flags are matched in parse itself; options with an on or off value go through
 * readSwitch, which may consume a second argument and so advances parse's own index. A repeated
 * option overwrites the earlier value, so the last one counts.
 */
#include "app/CommandLine.h"

const char* const CommandLine::USAGE =
    "Usage: nalvu [--verbose] [--autostart on|off] [--walk-on-windows on|off] [--quit]\n"
    "  --verbose                also log what Nalvu does, not only what goes wrong\n"
    "  --autostart on|off       start Nalvu at login, or no longer, and exit\n"
    "  --walk-on-windows on|off let the dog walk on top of windows, or only on the ground, and exit\n"
    "  --quit                   end the Nalvu that runs, as its menu's quit does\n"
    "  --help                   show this text\n";

namespace {

// Reads `option on|off` or `option=on|off` at argv[i] into `value`, moving i
// past the value; false when argv[i] is another option. A value other than
// on or off is an error.
bool readSwitch(const std::string& option, int argc, const char* const* argv, int& i, CommandLine::Switch& value,
                std::string& error)
{
    // A null entry reads as an empty string, which parse then reports as an unknown argument.
    const std::string arg = argv[i] ? argv[i] : "";
    std::string word;
    if (arg == option) {
        if (i + 1 >= argc) {
            error = option + " needs on or off";
            // True means the option was recognised, even with a bad value: parse then tries no
            // other option and keeps this error instead of "unknown argument".
            return true;
        }
        // The next argument is taken whatever it is, so "--autostart --quit" fails on the value
        // "--quit".
        word = argv[++i] ? argv[i] : "";
    } else if (arg.compare(0, option.size() + 1, option + "=") == 0) {
        word = arg.substr(option.size() + 1);
    } else {
        return false;
    }
    if (word == "on") {
        value = CommandLine::Switch::ON;
    } else if (word == "off") {
        value = CommandLine::Switch::OFF;
    } else {
        error = option + " takes on or off, not \"" + word + "\"";
    }
    return true;
}

} // namespace

CommandLine CommandLine::parse(int argc, const char* const* argv)
{
    CommandLine line;
    for (int i = 1; i < argc && line.error.empty(); ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--verbose") {
            line.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--quit") {
            line.quit = true;
        } else if (!readSwitch("--autostart", argc, argv, i, line.autostart, line.error) &&
                   !readSwitch("--walk-on-windows", argc, argv, i, line.walkOnWindows, line.error)) {
            line.error = "unknown argument \"" + arg + "\"";
        }
    }
    return line;
}
