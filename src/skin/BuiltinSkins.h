#pragma once

#include "assets/BuiltinNames.h"

#include <cstdint>
#include <map>
#include <string>

// One file compiled into the program, byte for byte as it would be on disk.
struct AssetBlob {
    const unsigned char* data;
    uint32_t size;
};

// A list of blobs in frame order (entry 0 is frame 1).
struct AssetList {
    const AssetBlob* items;
    uint32_t count;
};

// One built-in skin: its definition text, the frames of the image names of
// BUILTIN_IMAGES (indexed by imageIndex) and its two clips.
struct BuiltinSkin {
    const char* name;
    AssetBlob definition;
    AssetList frameLists[BUILTIN_IMAGE_COUNT];
    AssetBlob barkClip; // answers to the image name "haukahdus"
    AssetBlob flopClip; // answers to the image name "platsahtaa"
};

// One entry for each of BUILTIN_SKIN_NAMES, in that order. Constant-initialised,
// so it is complete before any code runs and safe to read from other static
// initialisers.
extern const BuiltinSkin builtinSkins[BUILTIN_SKIN_COUNT];

// Image name -> index into BuiltinSkin::frameLists: each name's place in
// BUILTIN_IMAGES.
extern const std::map<std::string, int> imageIndex;

// The index for an image name; a name outside BUILTIN_IMAGES gives 0 (the
// first, "falling").
int lookupImageIndex(const std::string& imageName);

// The built-in skin whose name equals `name` exactly, or null.
const BuiltinSkin* findBuiltinSkin(const std::string& name);

// The clip a built-in skin's State plays by its image name: the bark clip
// for "haukahdus", the flop clip for "platsahtaa", otherwise null.
const AssetBlob* findBuiltinClip(const BuiltinSkin& skin, const std::string& imageName);

// The settings menu's background picture.
extern const AssetBlob menu_png;
