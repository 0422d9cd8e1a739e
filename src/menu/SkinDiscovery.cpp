#include "menu/SkinDiscovery.h"

#include "sdl/SdlPtr.h"
#include "skin/SkinPath.h"

#include <algorithm>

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
        if (std::find(names.begin(), names.end(), fname) == names.end()) {
            names.push_back(fname);
        }
    }
    return SDL_ENUM_CONTINUE;
}

void discoverSkins(std::vector<std::string>& names, const char* titleRoot)
{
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

    SkinFolderContext context = {storage.get(), &names};
    if (!SDL_EnumerateStorageDirectory(storage.get(), "skin", addSkinFolder, &context)) {
        const std::string reason = SDL_GetError();
        // No skin folder at all is a program without extra skins, not a fault.
        const bool exists = SDL_GetStoragePathInfo(storage.get(), "skin", nullptr);
        SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, exists ? SDL_LOG_PRIORITY_INFO : SDL_LOG_PRIORITY_DEBUG,
                       "Error enumerating dir %s", reason.c_str());
    }
}
