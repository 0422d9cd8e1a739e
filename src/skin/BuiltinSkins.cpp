/*
 * Finds data compiled into the program by name: a skin by scanning builtinSkins, an image's slot
 * through a map filled once at start-up, a clip by two fixed names.
 */
#include "skin/BuiltinSkins.h"

#include <cstring>

// `builtinSkins` and `menu_png` are defined in the generated EmbeddedAssets.cpp.

namespace {

std::map<std::string, int> indexImages()
{
    std::map<std::string, int> index;
    for (int i = 0; i < BUILTIN_IMAGE_COUNT; ++i) {
        // emplace keeps the first entry, so a name listed twice would answer with its lower index.
        index.emplace(BUILTIN_IMAGES[i].name, i);
    }
    return index;
}

} // namespace

// Filled during static initialisation, so static initialisers in other files may run before it.
const std::map<std::string, int> imageIndex = indexImages();

int lookupImageIndex(const std::string& imageName)
{
    auto it = imageIndex.find(imageName);
    return it == imageIndex.end() ? 0 : it->second;
}

const BuiltinSkin* findBuiltinSkin(const std::string& name)
{
    for (const BuiltinSkin& skin : builtinSkins) {
        // Whole-string, byte-for-byte: "chibi" or "Chibi " are folder skins.
        if (name.size() == std::strlen(skin.name) && name.compare(skin.name) == 0) {
            return &skin;
        }
    }
    return nullptr;
}

const AssetBlob* findBuiltinClip(const BuiltinSkin& skin, const std::string& imageName)
{
    if (imageName == "haukahdus") {
        return &skin.barkClip;
    }
    if (imageName == "platsahtaa") {
        return &skin.flopClip;
    }
    return nullptr;
}
