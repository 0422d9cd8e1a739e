// What the command line asks for, and what it refuses.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Autostart = CommandLine::Autostart;

// One command line with the result expected from it. When refused is set, the other expectations
// are not compared, so their values in such a row have no effect.
struct LineCase {
    std::vector<const char*> args; // after the program's name
    bool verbose;
    bool help;
    Autostart autostart;
    bool refused;
    // Being last and having a default, this can be left out of the rows that do not set the
    // switch.
    CommandLine::Switch walkOnWindows = CommandLine::Switch::UNCHANGED;
};

// Parses each row as a fresh command line; a non-empty error is what counts as a refusal.
TEST(CommandLineTest, ReadsEachOptionAndRefusesTheRest)
{
    // A value may follow as the next argument or after an equals sign. In "--autostart off
    // --verbose" the "off" is used up as the value and "--verbose" is still read as an option.
    // Values must match in case, so "ON" is refused, and so are a missing value, an empty one and
    // a name that is only nearly right. "--walk-on-windows --autostart" is refused too: the second
    // option does not pass as a value.
    const LineCase cases[] = {
        {{}, false, false, Autostart::UNCHANGED, false},
        {{"--verbose"}, true, false, Autostart::UNCHANGED, false},
        {{"--help"}, false, true, Autostart::UNCHANGED, false},
        {{"--autostart", "on"}, false, false, Autostart::ON, false},
        {{"--autostart", "off", "--verbose"}, true, false, Autostart::OFF, false},
        {{"--autostart=on"}, false, false, Autostart::ON, false},
        {{"--autostart"}, false, false, Autostart::UNCHANGED, true},
        {{"--autostart", "yes"}, false, false, Autostart::UNCHANGED, true},
        {{"--autostart", "ON"}, false, false, Autostart::UNCHANGED, true},
        {{"--autostart="}, false, false, Autostart::UNCHANGED, true},
        {{"--autostartx"}, false, false, Autostart::UNCHANGED, true},
        {{"--verbos"}, false, false, Autostart::UNCHANGED, true},
        {{"skin"}, false, false, Autostart::UNCHANGED, true},
        {{"--walk-on-windows", "on"}, false, false, Autostart::UNCHANGED, false, CommandLine::Switch::ON},
        {{"--walk-on-windows=off"}, false, false, Autostart::UNCHANGED, false, CommandLine::Switch::OFF},
        {{"--walk-on-windows", "off", "--autostart", "on"},
         false,
         false,
         Autostart::ON,
         false,
         CommandLine::Switch::OFF},
        {{"--walk-on-windows"}, false, false, Autostart::UNCHANGED, true},
        {{"--walk-on-windows", "yes"}, false, false, Autostart::UNCHANGED, true},
        {{"--walk-on-windows", "--autostart"}, false, false, Autostart::UNCHANGED, true},
        {{"--walk-on-window", "on"}, false, false, Autostart::UNCHANGED, true},
    };
    for (const LineCase& c : cases) {
        // The program's name takes the first place, as in main. No null pointer closes this list,
        // so its size is the only mark of its end.
        std::vector<const char*> argv = {"nalvu"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const char* arg : c.args) {
            shown += std::string(" ") + arg;
        }
        const CommandLine line = CommandLine::parse(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(!line.error.empty(), c.refused) << shown << ": " << line.error;
        if (!c.refused) {
            EXPECT_EQ(line.verbose, c.verbose) << shown;
            EXPECT_EQ(line.help, c.help) << shown;
            EXPECT_EQ(line.autostart, c.autostart) << shown;
            EXPECT_EQ(line.walkOnWindows, c.walkOnWindows) << shown;
        }
    }
}

TEST(CommandLineTest, QuitIsReadBesideTheOtherOptions)
{
    // "--quit" takes no value, so "--quit=now" is refused, as is the bare word. Every row needs at
    // least one argument, because the failure messages use the last one.
    const struct {
        std::vector<const char*> args;
        bool quit;
        bool refused;
    } cases[] = {
        {{"--quit"}, true, false},
        {{"--verbose", "--quit"}, true, false},
        {{"--autostart", "off", "--quit"}, true, false},
        {{"--verbose"}, false, false},
        {{"--quit=now"}, false, true},
        {{"quit"}, false, true},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"nalvu"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine line = CommandLine::parse(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(!line.error.empty(), c.refused) << c.args.back() << ": " << line.error;
        // Unlike the test above, this also compares refused lines: a line with an error must not
        // ask to quit.
        EXPECT_EQ(line.quit, c.quit) << c.args.back();
    }
}

} // namespace
