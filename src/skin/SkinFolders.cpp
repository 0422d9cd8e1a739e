/*
 * Chooses where a folder skin is read from by asking the file system on every call, so a skin
 * folder the user adds or removes counts from the next lookup on.
 */
#include "skin/SkinFolders.h"

#include "sdl/SdlPtr.h"
#include "skin/SkinPath.h"

#include <SDL3/SDL_filesystem.h>

namespace {

const char* const ORGANISATION = "Kivikorento";
const char* const APPLICATION = "Nalvu";
const char* const PROGRAM_SKIN_FOLDER = "skin/";

} // namespace

std::string userDataFolder()
{
    const SdlArray<char> path(SDL_GetPrefPath(ORGANISATION, APPLICATION));
    return path ? std::string(path.get()) : std::string();
}

std::string userSkinFolder()
{
    const std::string folder = userDataFolder();
    // Empty stays empty: adding "skin/" to it would give the program's own relative folder and
    // pass it off as the user's.
    return folder.empty() ? folder : folder + "skin/";
}

std::string skinFolderFor(const std::string& name)
{
    const std::string user = userSkinFolder();
    SDL_PathInfo info;
    SDL_zero(info);
    // Only a plain folder name can be a skin there; ".." would be the folder
    // around it.
    if (!user.empty() && isSafeSkinName(name) && SDL_GetPathInfo((user + name).c_str(), &info) &&
        info.type == SDL_PATHTYPE_DIRECTORY) {
        return user;
    }
    return PROGRAM_SKIN_FOLDER;
}
