#pragma once

#include "CheckReport.h"
#include "DefinitionCheck.h"
#include "SkinSource.h"
#include "skin/LoadedSkin.h"
#include "skin/SkinLoader.h"

#include <cstdint>
#include <string>
#include <vector>

// What the parts of `check` share while one skin is checked: the skin as
// Nalvu's loader built it, what the loader said, and the definition's
// records with the lines their fields came from.
struct CheckContext {
    CheckContext(const SkinSource& source, CheckReport& report) : source(source), report(report) { }

    const SkinSource& source;
    CheckReport& report;
    std::string definitionFile; // as the user sees it
    LoadedSkin skin;
    std::vector<SkinLoader::Finding> loaderFindings;
    // One record per State; empty when the definition changed between the
    // two readings and they no longer line up.
    std::vector<DefinitionCheck::Record> records;
    std::vector<bool> emptyLines;
    bool pixelLimitHit = false; // frames past the skin's pixel budget stay empty, said once

    const DefinitionCheck::Record* recordOf(size_t index) const;
    // The line that set `key` in State `index`; the State's name line when
    // the value came from elsewhere; 0 when unknown.
    int32_t lineOf(size_t index, RecordKey key) const;
    // A finding about State `index` in the definition file.
    void add(CheckReport::Level level, int32_t line, const std::string& message, size_t index, int32_t frame = 0);
    // Whether the loader already reported frame `frame` of State `index`
    // (or the State's frames as a whole).
    bool loaderReported(size_t index, int32_t frame) const;

    // `State "name"`, with control bytes written out.
    static std::string stateText(const State& state);
    // "frame 3" or "frames 1-4, 6"
    static std::string frameRanges(const std::vector<int32_t>& frames);
};
