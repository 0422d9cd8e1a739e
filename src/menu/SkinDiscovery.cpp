#include "menu/SkinDiscovery.h"

#include "sdl/SdlPtr.h"
#include "skin/SkinFolders.h"
#include "skin/SkinNameOrder.h"
#include "skin/SkinPath.h"

SDL_EnumerationResult SDLCALL addSkinFolder(void* userdata, const char* dirname, const char* fname)
{
    SkinFolderContext* context = static_cast<SkinFolderContext*>(userdata);
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "dirname %s fname %s", dirname, fname);

    const std::string path = std::string("skin/") + fname;
    // A failed query leaves the type at SDL_PATHTYPE_NONE: skipped like a file.
    SDL_PathInfo info;
    SDL_zero(info);
    SDL_GetStoragePathInfo(context->storage, path.c_str(), &info);
    // A folder whose name the skin loader would refuse is never offered: it
    // would load as a skin without States.
    if (info.type == SDL_PATHTYPE_DIRECTORY && isSafeSkinName(fname)) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "is dir");
        std::vector<std::string>& names = *context->names;
        if (context->known.empty()) {
            context->known.insert(names.begin(), names.end());
        }
        if (context->known.insert(fname).second) {
            names.push_back(fname);
        }
    }
    return SDL_ENUM_CONTINUE;
}

namespace {

// Appends the folders inside "skin" of `storage`; false when that folder
// cannot be listed.
bool listSkinFolder(SDL_Storage* storage, std::vector<std::string>& names)
{
    SkinFolderContext context = {storage, &names, {}};
    return SDL_EnumerateStorageDirectory(storage, "skin", addSkinFolder, &context);
}

} // namespace

void discoverSkins(std::vector<std::string>& names, const char* titleRoot)
{
    const size_t builtIn = names.size();
    // The storage joins its root and a path without a separator of its own.
    std::string root;
    if (titleRoot) {
        root = titleRoot;
        if (root.empty() || root.back() != '/') {
            root += '/';
        }
    }
    const SdlStoragePtr storage(SDL_OpenTitleStorage(titleRoot ? root.c_str() : nullptr, 0));
    if (!storage) {
        SDL_Log("Error opening title storage %s", SDL_GetError());
    }
    if (!listSkinFolder(storage.get(), names)) {
        const std::string reason = SDL_GetError();
        // No skin folder at all is a program without extra skins, not a fault.
        const bool exists = SDL_GetStoragePathInfo(storage.get(), "skin", nullptr);
        SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, exists ? SDL_LOG_PRIORITY_INFO : SDL_LOG_PRIORITY_DEBUG,
                       "Error enumerating dir %s", reason.c_str());
    }

    // The user's own skins; a name found in both folders is listed once (the
    // loader then reads the user's copy). Most users have no such folder.
    const std::string userFolder = userDataFolder();
    const std::string userSkins = userSkinFolder();
    SDL_PathInfo info;
    SDL_zero(info);
    if (!userSkins.empty() && SDL_GetPathInfo(userSkins.c_str(), &info) && info.type == SDL_PATHTYPE_DIRECTORY) {
        const SdlStoragePtr user(SDL_OpenFileStorage(userFolder.c_str()));
        if (!user || !listSkinFolder(user.get(), names)) {
            SDL_Log("Error enumerating dir %s", SDL_GetError());
        }
    }

    sortSkinNames(names, builtIn);
}
