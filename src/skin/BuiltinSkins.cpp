#include "skin/BuiltinSkins.h"

#include <cstring>

// `builtinSkins` and `menu_png` are defined in the generated EmbeddedAssets.cpp.

const std::map<std::string, int> imageIndex = {
    {"falling", 0},           {"haukahdus", 1}, {"hoksaa", 2},     {"hyppaa", 3},     {"kiali", 4},  {"laukka", 5},
    {"laukka2", 6},           {"paikka", 7},    {"pissaus", 8},    {"platsahtaa", 9}, {"putoo", 10}, {"pyorii", 11},
    {"pyoriivasemmalle", 12}, {"roikkuu", 13},  {"krumsutus", 14},
};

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
