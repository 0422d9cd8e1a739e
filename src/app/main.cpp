#include "app/App.h"
#include "app/CommandLine.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_main.h>

#include <cstdio>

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
    App app;
    return app.run();
}
