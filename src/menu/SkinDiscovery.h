#pragma once

#include <SDL3/SDL.h>

#include <string>
#include <unordered_set>
#include <vector>

// What addSkinFolder needs while the "skin" folder is listed.
struct SkinFolderContext {
    SDL_Storage* storage;            // the storage being listed
    std::vector<std::string>* names; // the skin names; only appended to
    // The names in `names`, so that thousands of folders are not each
    // compared with every name before them; filled from `names` when empty.
    std::unordered_set<std::string> known;
};

// The enumeration callback: appends `fname` when "skin/<fname>" is a
// directory whose name the skin loader takes (isSafeSkinName) and is not in
// the list yet (exact, case-sensitive).
// Logs every entry; always lets the enumeration go on.
SDL_EnumerationResult SDLCALL addSkinFolder(void* userdata, const char* dirname, const char* fname);

// Appends the directories inside "skin" of the title storage and of the
// user's skin folder (SkinFolders.h) to `names`, each name once, and sorts
// what it appended by skinNameLess; the names given keep their places. `titleRoot` replaces the program's own
// folder as the storage root when given (used by tests); null uses SDL's
// default. Failures are logged and leave `names` with what was found.
void discoverSkins(std::vector<std::string>& names, const char* titleRoot = nullptr);
