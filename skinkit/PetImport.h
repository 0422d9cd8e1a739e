#pragma once

#include "SkinDraft.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// `nalvu-skin import`: makes Nalvu skins of pets in other formats, a
// numbered image set (FrameSetImport) or an XML sprite-sheet pet
// (SheetPetImport). SOURCE is such a set's folder, a folder holding one or
// more (img/<Name>/ and the like, a few folders deep), a pet's XML file, or
// a .zip of any of these. Every pet is read and fitted before anything is
// written; each skin is then made in a scratch folder, checked as `check`
// does, and moved into DEST (or installed as `install` does) only when it
// has no error. A mistake writes nothing.
class PetImport {
public:
    static constexpr int DONE = 0;
    static constexpr int REFUSED = 1;

    std::string source;
    std::string name;       // the skin's name; empty: from the set's folder or the pet's name
    std::string dest = "."; // where NAME.nvk and NAME/ go
    bool install = false;   // into the user's skin folder instead
    bool force = false;     // with install: replace an installed skin of that name
    double scale = 0;       // 0: chosen to stand on the ground line

    // Takes the command's arguments (SOURCE [DEST] and the options); the
    // problem with them, or empty when they make sense.
    std::string parse(const std::vector<std::string>& args);
    int run(std::ostream& out, std::ostream& err);

    // What kind of pet PATH is or holds (a few folders down), in words ("a
    // numbered image set"), or empty when it is none: `install` points
    // such a path here.
    static std::string foreignPetAt(const std::string& path);

    // A skin name made of `wanted`: letters, digits, "-" and "_" (other
    // bytes become "_"), never a built-in skin's name.
    static std::string skinNameOf(const std::string& wanted);

    // One pet found in SOURCE.
    struct Found {
        bool sheet = false;         // an XML pet; otherwise an image set
        std::filesystem::path path; // the set's folder or the XML file
        std::string shown;          // as the user sees it
        std::string name;           // the name it suggests
    };

private:
    struct Made {
        Found found;
        std::unique_ptr<SkinDraft> draft;
        std::string kind;
        int sourceFrames = 0;
        int sourceAnimations = 0;
        int sourceSounds = 0;
        bool colourProfile = false;
    };

    static bool findPets(const std::filesystem::path& root, const std::string& shownRoot,
                         const std::string& archiveStem, std::vector<Found>& found, std::ostream& err);
    bool readPet(Made& made, std::ostream& err);
    bool writeSkin(Made& made, const std::filesystem::path& stage, std::ostream& out, std::ostream& err);
    void describe(const Made& made, std::ostream& out) const;
};
