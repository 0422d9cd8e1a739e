/*
 * Writes a built-in skin's bytes out as separate files. `run` first refuses unusable or taken
 * names, then gathers every path with its bytes, and only then touches the disk. Pictures come
 * from the skin's image table; sounds are found by feeding the definition through SkinParser.
 */
#include "SkinExport.h"

#include "skin/SkinParser.h"
#include "skin/SkinPath.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

bool SkinExport::run(const BuiltinSkin& skin, const std::string& given)
{
    std::string trimmed = given;
    // With a trailing slash filename() would be empty: "a/Rex/" must become "a/Rex" to yield
    // "Rex".
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    const fs::path folder(trimmed);
    const std::string name = folder.filename().string();
    if (!isSafeSkinName(name)) {
        problem = "\"" + name + "\" cannot be a skin's name: it must be one plain folder name";
        return false;
    }
    if (findBuiltinSkin(name)) {
        problem = "\"" + name + "\" is the name of a built-in skin, which Nalvu would show instead: choose another";
        return false;
    }
    const fs::path definition = folder.parent_path() / (name + ".nvk");
    std::error_code ec;
    if (fs::exists(folder, ec) || fs::exists(definition, ec)) {
        problem = (fs::exists(folder, ec) ? folder : definition).string() + " is there already; nothing was written";
        return false;
    }

    // Every file with its bytes, collected first so that nothing is half
    // written because of a mistake found late.
    std::vector<std::pair<fs::path, AssetBlob>> files;
    files.emplace_back(definition, skin.definition);
    for (const auto& [image, index] : imageIndex) {
        const AssetList& frames = skin.frameLists[index];
        for (uint32_t i = 0; i < frames.count; ++i) {
            // Frames are stored from 0 but named from 1, so items[0] becomes 1.png.
            files.emplace_back(folder / image / (std::to_string(i + 1) + ".png"), frames.items[i]);
        }
    }
    // A built-in State's sound value only switches the clip on; as a folder
    // skin the clip must be the file that the value names.
    std::set<fs::path> sounds;
    SkinParser parser([&](const StateRecord& record) {
        if (record.sound.empty() || !isSafeSkinPart(record.sound)) {
            return;
        }
        const AssetBlob* clip = findBuiltinClip(skin, record.img_name);
        // Several States may name the same sound in one image folder; the set lets each path in
        // once, so that it is written and counted once.
        if (clip && sounds.insert(folder / record.img_name / record.sound).second) {
            files.emplace_back(folder / record.img_name / record.sound, *clip);
        }
    });
    for (uint32_t i = 0; i < skin.definition.size; ++i) {
        parser.feed(static_cast<char>(skin.definition.data[i]));
    }
    parser.finish();

    for (const auto& [path, blob] : files) {
        // A bare file name has no parent, and an empty path cannot be created.
        fs::create_directories(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(blob.data), static_cast<std::streamsize>(blob.size));
        out.close();
        // `ec` tells of the folder, `out` of opening, writing and the flush at close. Files
        // written before a failure stay, and `filesWritten` counts them.
        if (ec || !out) {
            problem = "cannot write " + path.string() + (ec ? ": " + ec.message() : "");
            return false;
        }
        ++filesWritten;
    }
    return true;
}
