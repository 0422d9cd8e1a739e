#pragma once

#include "CheckReport.h"
#include "DefinitionCheck.h"
#include "SkinSource.h"
#include "skin/LoadedSkin.h"
#include "skin/SkinLoader.h"

#include <cstdint>
#include <string>
#include <vector>

// `nalvu-skin check`: loads a skin with Nalvu's own loader, exactly as the
// program would, and reports what the author should know: everything the
// loader says, what its definition really means, the roles the dog will
// miss, and frames, sounds and files that will not work as meant.
class SkinCheck {
public:
    static constexpr int CLEAN = 0;      // Nalvu shows every State, animated
    static constexpr int HAS_ERRORS = 1; // something will not show or play
    static constexpr int UNREADABLE = 2; // no skin at PATH, or its definition cannot be read

    explicit SkinCheck(const SkinSource& source);

    // Fills `report` and returns the exit status.
    int run(CheckReport& report);

private:
    const SkinSource& source;
    CheckReport* report = nullptr;
    std::string definitionFile;
    std::vector<DefinitionCheck::Record> records; // one per State when they line up
    std::vector<bool> emptyLines;
    std::vector<SkinLoader::Finding> loaderFindings;
    LoadedSkin skin;
    bool pixelLimitHit = false;

    bool readDefinition(std::string& text);
    void reportLoaderFindings();
    void checkStates(const DefinitionCheck& definition);
    void checkFrames(size_t index, const DefinitionCheck& definition);
    void checkFrameSizes();
    void checkRoles();
    void checkSounds();
    void checkFolder();
    void checkWindowsNames();

    const DefinitionCheck::Record* recordOf(size_t index) const;
    int32_t lineOf(size_t index, RecordKey key) const; // the key's line, else the name line
    void add(CheckReport::Level level, int32_t line, const std::string& message, size_t index, int32_t frame = 0);
    bool loaderReported(size_t index, int32_t frame) const;
};
