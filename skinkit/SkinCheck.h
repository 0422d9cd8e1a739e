#pragma once

#include "CheckContext.h"
#include "CheckReport.h"
#include "SkinSource.h"

#include <string>

// `nalvu-skin check`: loads a skin with Nalvu's own loader, exactly as the
// program would, and reports what the author should know: everything the
// loader says, what the definition really means (DefinitionCheck), the
// States' frames (FrameCheck), the roles the dog will miss (RoleCheck),
// sounds, and the skin's files (FolderCheck).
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

    // CLEAN when `text` holds the definition; UNREADABLE, or HAS_ERRORS for
    // a definition too large for Nalvu to read, once reported.
    int readDefinition(CheckContext& context, std::string& text);
    void reportLoaderFindings(CheckContext& context);
    // What the loader said, in the words of what the author sees: a frame
    // or sound by its path, nothing of Nalvu's insides.
    std::string authorText(const SkinLoader::Finding& finding, const State* state) const;
    // A definition with Windows line ends gets one finding that says what
    // Nalvu makes of it, instead of one for each thing that follows from it.
    int reportWindowsLineEnds(CheckContext& context, const std::string& text);
    void checkStates(CheckContext& context, const DefinitionCheck& definition, bool emptyText);
    void checkSounds(CheckContext& context);
};
