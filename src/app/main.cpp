#include "app/App.h"
#include "app/CommandLine.h"
#include "menu/SettingsStorage.h"
#include "menu/WalkOnWindowsSetting.h"
#include "platform/Autostart.h"
#include "platform/Console.h"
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

// `nalvu --quit`: the Nalvu that runs ends as its menu's quit ends it; this
// returns once it has, so its files may be replaced or removed right after.
int quitRunning()
{
    const std::string folder = settingsFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "nalvu: no settings folder to find a running Nalvu by: %s\n", SDL_GetError());
        return 1;
    }
    switch (SingleInstance::quit(folder)) {
    case SingleInstance::Quit::NOT_RUNNING: std::printf("Nalvu is not running\n"); return 0;
    case SingleInstance::Quit::ENDED: std::printf("Nalvu has quit\n"); return 0;
    case SingleInstance::Quit::NO_ANSWER: break;
    }
    std::fprintf(stderr, "nalvu: Nalvu runs but did not quit\n");
    return 1;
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
    if (argc > 1) {
        // Options print what they did, or why not, where they were typed.
        attachParentConsole();
    }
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
    // Each switch asked for is set, then the running Nalvu is asked to quit;
    // none of these starts a dog.
    if (line.autostart != CommandLine::Switch::UNCHANGED || line.walkOnWindows != CommandLine::Switch::UNCHANGED ||
        line.quit) {
        int status = 0;
        if (line.autostart != CommandLine::Switch::UNCHANGED) {
            status = switchAutostart(line.autostart == CommandLine::Switch::ON);
        }
        if (status == 0 && line.walkOnWindows != CommandLine::Switch::UNCHANGED) {
            status = switchWalkOnWindows(line.walkOnWindows == CommandLine::Switch::ON);
        }
        return status == 0 && line.quit ? quitRunning() : status;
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
