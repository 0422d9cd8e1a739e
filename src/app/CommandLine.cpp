#include "app/CommandLine.h"

const char* const CommandLine::USAGE = "Usage: nalvu [--verbose] [--autostart on|off] [--quit]\n"
                                       "  --verbose          also log what Nalvu does, not only what goes wrong\n"
                                       "  --autostart on|off start Nalvu at login, or no longer, and exit\n"
                                       "  --quit             end the Nalvu that runs, as its menu's quit does\n"
                                       "  --help             show this text\n";

CommandLine CommandLine::parse(int argc, const char* const* argv)
{
    CommandLine line;
    const std::string autostartOption = "--autostart";
    for (int i = 1; i < argc && line.error.empty(); ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--verbose") {
            line.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--quit") {
            line.quit = true;
        } else if (arg == autostartOption || arg.compare(0, autostartOption.size() + 1, autostartOption + "=") == 0) {
            std::string value;
            if (arg == autostartOption) {
                if (i + 1 >= argc) {
                    line.error = "--autostart needs on or off";
                    break;
                }
                value = argv[++i] ? argv[i] : "";
            } else {
                value = arg.substr(autostartOption.size() + 1);
            }
            if (value == "on") {
                line.autostart = Autostart::ON;
            } else if (value == "off") {
                line.autostart = Autostart::OFF;
            } else {
                line.error = "--autostart takes on or off, not \"" + value + "\"";
            }
        } else {
            line.error = "unknown argument \"" + arg + "\"";
        }
    }
    return line;
}
