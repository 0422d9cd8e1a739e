#include "app/App.h"
#include "app/CommandLine.h"
#include "menu/SettingsStorage.h"
#include "menu/WalkOnWindowsSetting.h"
#include "platform/Autostart.h"
#include "platform/SingleInstance.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_main.h>

#include <cstdio>

namespace {

// `nalvu --autostart on|off`: changes the setting, says what it did, and
// the dog stays where it is.
int switchAutostart(bool on)
{
    const bool was = autostartEnabled();
    const std::string where = autostartLocation();
    if (!setAutostart(on)) {
        std::fprintf(stderr, "nalvu: %s\n", SDL_GetError());
        return 1;
    }
    if (on) {
        std::printf("Nalvu starts at login: %s\n", where.c_str());
    } else if (was) {
        std::printf("Nalvu no longer starts at login: removed %s\n", where.c_str());
    } else {
        std::printf("Nalvu does not start at login: there is no %s\n", where.c_str());
    }
    return 0;
}

// `nalvu --walk-on-windows on|off`: the same, for walking on windows.
int switchWalkOnWindows(bool on)
{
    if (!WalkOnWindowsSetting::save(on)) {
        std::fprintf(stderr, "nalvu: %s\n", SDL_GetError());
        return 1;
    }
    const std::string where = settingsFolder() + WalkOnWindowsSetting::FILE_NAME;
    if (on) {
        std::printf("The dog walks on top of windows: saved in %s\n", where.c_str());
    } else {
        std::printf("The dog walks only on the ground: saved in %s\n", where.c_str());
    }
    std::printf("A Nalvu that runs already takes it when it next starts.\n");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const CommandLine line = CommandLine::parse(argc, argv);
    if (!line.error.empty()) {
        std::fprintf(stderr, "nalvu: %s\n%s", line.error.c_str(), CommandLine::USAGE);
        return 2;
    }
    if (line.help) {
        std::fputs(CommandLine::USAGE, stdout);
        return 0;
    }
    if (line.verbose) {
        // What the program does step by step is logged at debug priority,
        // which SDL leaves out unless asked (also by SDL_LOGGING=app=debug).
        SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
    }
    if (line.autostart != CommandLine::Autostart::UNCHANGED) {
        return switchAutostart(line.autostart == CommandLine::Autostart::ON);
    }
    if (line.walkOnWindows != CommandLine::Switch::UNCHANGED) {
        return switchWalkOnWindows(line.walkOnWindows == CommandLine::Switch::ON);
    }

    // Two dogs on one settings file would undo each other's saves.
    SingleInstance instance;
    const std::string folder = settingsFolder();
    switch (folder.empty() ? SingleInstance::Claim::FIRST : instance.claim(folder)) {
    case SingleInstance::Claim::HANDED_OVER: SDL_Log("Nalvu runs already: its settings are shown"); return 0;
    case SingleInstance::Claim::NO_ANSWER: SDL_Log("Nalvu runs already but does not answer"); return 1;
    case SingleInstance::Claim::FIRST: break;
    }

    App app;
    app.instance = &instance;
    return app.run();
}
