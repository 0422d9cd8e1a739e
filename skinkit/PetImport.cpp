/*
 * Turns pets of other formats into skins: finds them in a folder, file or unpacked archive, reads
 * each into a draft, writes and checks it in scratch, and only then moves or installs it. parse
 * fills the public fields that run uses, so it comes first. Within run, reading, the search for
 * name clashes and writing each cover all chosen pets before the next phase begins. readPet makes
 * the draft, run gives it its final name, writeSkin needs that name, and describe reports from the
 * same Made record. A refusal ends run early, and the Scratch guards then remove the temporary
 * folders.
 */
#include "PetImport.h"

#include "CheckReport.h"
#include "FrameSetImport.h"
#include "SheetPetImport.h"
#include "SkinArchive.h"
#include "SkinCheck.h"
#include "SkinInstaller.h"
#include "SkinSource.h"
#include "assets/BuiltinNames.h"
#include "skin/SkinPath.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// How deep below SOURCE pets are looked for: an archive's folder, its
// "img" folder and the set's own folder.
constexpr int SEARCH_DEPTH = 4;
// A walk stops after this many entries: a pet's folder holds a few hundred.
constexpr int MAX_SEARCH_ENTRIES = 20000;
// The largest factor run accepts. A typed 0 is turned down by parse; the field's default 0 passes
// run and leaves the choice to SkinDraft::fit.
constexpr double MAX_SCALE = 8.0;

// SDL_tolower changes only A to Z, whatever the locale, so the bytes of UTF-8 letters pass through
// untouched: "É" and "é" still differ here.
std::string lower(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += static_cast<char>(SDL_tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Only the tail of `text` is lowered, so `end` must be given in lower case. The size is tested
// first, so a text shorter than `end` is false and substr does not start out of range.
bool endsWithNoCase(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && lower(text.substr(text.size() - end.size())) == end;
}

bool isValidUtf8(const std::string& text)
{
    const char* at = text.c_str();
    size_t left = text.size();
    while (left > 0) {
        if (SDL_StepUTF8(&at, &left) == SDL_INVALID_UNICODE_CODEPOINT) {
            return false;
        }
    }
    return true;
}

bool isBuiltinName(const std::string& name)
{
    for (int i = 0; i < BUILTIN_SKIN_COUNT; ++i) {
        // Letter case too: on Windows, and to the eye, "chibi" is Chibi.
        if (lower(name) == lower(BUILTIN_SKIN_NAMES[i])) {
            return true;
        }
    }
    return false;
}

// Removes the folder it guards when it goes, whatever happened.
struct Scratch {
    fs::path folder;
    ~Scratch()
    {
        if (!folder.empty()) {
            // The error code form is used because a destructor must not throw; a folder that
            // cannot be removed stays, without a message.
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    }
};

// Only makes up the path; the caller creates the folder. The random number makes it unlikely that
// two runs in the same place share a scratch folder.
fs::path scratchName(const fs::path& in, const std::string& what)
{
    return in / (".nalvu-" + what + "-" + std::to_string(std::random_device{}()));
}

std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

// The name a set's folder suggests: its own, or for a folder called "img"
// (where such sets keep their frames) the one around it.
std::string setName(const fs::path& folder, const fs::path& root, const std::string& archiveStem)
{
    fs::path named = folder;
    if (lower(named.filename().u8string()) == "img" && named.has_relative_path()) {
        named = named.parent_path();
    }
    // An unpacked archive's root is a scratch folder with a made-up name, so the archive's own
    // name stands in. This also covers a set in img at the top of the archive, since the step
    // above has then moved up to the root.
    if (named == root && !archiveStem.empty()) {
        return archiveStem;
    }
    return named.filename().u8string();
}

} // namespace

// A run of other bytes becomes one "_", none is added at the front, and any "_" at the end is
// removed: " My  Cat!" gives "My_Cat". Bytes from 0x80 up are kept only when the whole text is
// valid UTF-8, so letters of other alphabets survive. A text with nothing usable becomes "Pet".
// run tests a typed name by comparing it with what comes back from here.
std::string PetImport::skinNameOf(const std::string& wanted)
{
    const bool keepUtf8 = isValidUtf8(wanted);
    std::string name;
    for (char c : wanted) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool plain = (u < 0x80 && (SDL_isalnum(u) || c == '-' || c == '_')) || (u >= 0x80 && keepUtf8);
        if (plain) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    if (name.empty()) {
        name = "Pet";
    }
    if (isBuiltinName(name)) {
        name += "-2";
    }
    return name;
}

// Runs the same search as an import but drops its messages. The first pet found speaks for the
// whole folder, and a .zip is not unpacked here.
std::string PetImport::foreignPetAt(const std::string& path)
{
    const fs::path at = fs::u8path(path);
    std::error_code ec;
    std::vector<Found> found;
    std::ostringstream ignored;
    if (fs::is_directory(at, ec)) {
        findPets(at, path, "", found, ignored);
    } else if (fs::is_regular_file(at, ec) && SheetPetImport::isPet(at)) {
        return "an XML sprite-sheet pet";
    }
    if (found.empty()) {
        return "";
    }
    return found[0].sheet ? "an XML sprite-sheet pet" : "a numbered image set";
}

// False only when the walk passes its entry limit; finding nothing is true with `found` left
// empty, which the caller has to test. A root that is itself a set is taken whole and not searched
// further. An error while walking ends the walk and keeps what was found so far.
bool PetImport::findPets(const fs::path& root, const std::string& shownRoot, const std::string& archiveStem,
                         std::vector<Found>& found, std::ostream& err)
{
    // Puts the user's own path back in front: with pets.zip unpacked to scratch, its folder
    // Cat/img is shown as "pets.zip/Cat/img".
    const auto shownOf = [&](const fs::path& p) {
        const std::string inside = p.lexically_relative(root).generic_u8string();
        return inside == "." ? shownRoot : shownRoot + "/" + inside;
    };
    if (FrameSetImport::isFrameSet(root)) {
        found.push_back(Found{false, root, shownRoot, setName(root, root, archiveStem)});
        return true;
    }
    std::error_code ec;
    int entries = 0;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        if (++entries > MAX_SEARCH_ENTRIES) {
            err << "nalvu-skin: " << shownRoot << " holds more than " << MAX_SEARCH_ENTRIES
                << " files and folders: name the pet's own folder or file\n";
            return false;
        }
        const fs::path& p = it->path();
        // symlink_status does not follow the link, so linked files and folders are recognised and
        // passed over, which keeps the walk inside root.
        const fs::file_status status = it->symlink_status(ec);
        if (fs::is_symlink(status)) {
            continue;
        }
        if (fs::is_directory(status)) {
            if (FrameSetImport::isFrameSet(p)) {
                found.push_back(Found{false, p, shownOf(p), setName(p, root, archiveStem)});
                it.disable_recursion_pending();
            } else if (it.depth() + 1 >= SEARCH_DEPTH) {
                // depth() is 0 for the root's own entries: a folder at depth 3, root/a/b/c/d, is
                // still tested as a set but not entered.
                it.disable_recursion_pending();
            }
        } else if (fs::is_regular_file(status) && endsWithNoCase(p.filename().u8string(), ".xml") &&
                   SheetPetImport::isPet(p)) {
            // A pet's file is often just "animations.xml": its folder names it better.
            std::string name = p.stem().u8string();
            if (lower(name) == "animations") {
                name = p.parent_path() == root && !archiveStem.empty() ? archiveStem
                                                                       : p.parent_path().filename().u8string();
            }
            found.push_back(Found{true, p, shownOf(p), name});
        }
    }
    // Directory order is unspecified. Sorting by shown path fixes the order in which run reports
    // pets and numbers equal names.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.shown < b.shown; });
    return true;
}

bool PetImport::readPet(Made& made, std::ostream& err)
{
    made.draft = std::make_unique<SkinDraft>();
    SkinDraft& draft = *made.draft;
    std::string problem;
    if (made.found.sheet) {
        SheetPetImport pet;
        if (!pet.read(made.found.path, made.found.shown, draft)) {
            err << "nalvu-skin: " << pet.problem << "; nothing written\n";
            return false;
        }
        if (!pet.petName.empty()) {
            // A name inside the XML beats the one taken from the file or folder. It arrives after
            // run has matched --name among several pets, so that match is made on the file or
            // folder name.
            made.found.name = pet.petName;
        }
        made.kind = "XML sprite-sheet pet";
        made.sourceAnimations = pet.animationCount;
        made.sourceSounds = pet.soundCount;
    } else {
        FrameSetImport set;
        if (!set.read(made.found.path, made.found.shown, draft)) {
            err << "nalvu-skin: " << set.problem << "; nothing written\n";
            return false;
        }
        made.kind = "numbered image set";
        made.sourceFrames = set.frameCount;
        made.colourProfile = set.colourProfile;
    }
    if (!draft.fit(scale, problem)) {
        err << "nalvu-skin: " << made.found.shown << ": " << problem << "; nothing written\n";
        return false;
    }
    return true;
}

// The draft must already have its final name, since the definition is looked up as NAME.nvk in
// `stage`. Checking the written files rather than the draft tests what will be moved.
bool PetImport::writeSkin(Made& made, const fs::path& stage, std::ostream& out, std::ostream& err)
{
    SkinDraft& draft = *made.draft;
    std::string problem;
    if (!draft.write(stage, problem)) {
        err << "nalvu-skin: " << problem << "; nothing written\n";
        return false;
    }
    // The skin must load as Nalvu loads it, without an error.
    const SkinSource source = SkinSource::resolve((stage / fs::u8path(draft.name + ".nvk")).u8string());
    CheckReport report;
    const int status = SkinCheck(source).run(report);
    // Warnings are printed but do not stop the import by themselves; only a status other than
    // CLEAN does.
    if (status != SkinCheck::CLEAN || report.count(CheckReport::Level::WARNING) > 0) {
        report.writeText(out);
    }
    if (status != SkinCheck::CLEAN) {
        err << "nalvu-skin: the skin made of " << made.found.shown << " has errors (above); nothing written\n";
        return false;
    }
    return true;
}

void PetImport::describe(const Made& made, std::ostream& out) const
{
    const SkinDraft& draft = *made.draft;
    size_t frames = 0;
    std::vector<std::string> states;
    size_t sounds = 0;
    std::vector<std::string> mirrored;
    for (const SkinDraft::DraftState& state : draft.states) {
        frames += state.frames.size();
        states.push_back(state.name);
        sounds += state.sound.empty() ? 0 : 1;
        if (state.mirrored) {
            mirrored.push_back(state.name);
        }
    }
    out << "  from the " << made.kind << " " << made.found.shown;
    // readPet sets the frame count for an image set and the other two for an XML pet, so at most
    // one bracket is printed, and none when the counts are zero.
    if (made.sourceFrames > 0) {
        out << " (" << made.sourceFrames << " frames)";
    } else if (made.sourceAnimations > 0) {
        out << " (" << made.sourceAnimations << " animations, " << made.sourceSounds << " sounds)";
    }
    out << "\n  " << draft.states.size() << " States: " << joined(states) << "\n";
    out << "  " << frames << " frames of " << draft.frameWidth << "x" << draft.frameHeight << " pixels";
    if (draft.frameWidth != draft.pictureWidth || draft.frameHeight != draft.pictureHeight) {
        out << " (the pictures are " << draft.pictureWidth << "x" << draft.pictureHeight;
        out << (draft.scale == 1.0 ? ", their empty margins cut" : "");
        if (draft.scale != 1.0) {
            out << ", empty margins cut, then scaled by " << draft.scale;
        }
        out << ")";
    }
    out << "\n";
    if (!mirrored.empty()) {
        out << "  drawn facing the other way, shown mirrored: " << joined(mirrored) << "\n";
    }
    if (draft.frameHeight > SkinDraft::MAX_FRAME_HEIGHT) {
        out << "  frames taller than " << SkinDraft::MAX_FRAME_HEIGHT
            << " pixels: on the ground the pet's feet are below the screen's bottom\n";
    }
    if (sounds > 0) {
        out << "  " << sounds << (sounds == 1 ? " sound" : " sounds") << " (as WAV)\n";
    } else {
        out << "  no sounds" << (made.found.sheet ? "" : " (a set has none)") << "\n";
    }
    if (made.colourProfile) {
        out << "  the frames' colour profiles (iCCP/sRGB chunks) are left out: they only make the PNG library warn\n";
    }
    if (!draft.approximated.empty()) {
        out << "  approximated:\n";
        for (const std::string& line : draft.approximated) {
            out << "    - " << line << "\n";
        }
    }
    if (!draft.leftOut.empty()) {
        out << "  left out:\n";
        for (const std::string& line : draft.leftOut) {
            out << "    - " << line << "\n";
        }
    }
}

// Fields are set while the arguments are read, so after a non-empty answer they may be half filled
// and are not fit for run. The checks that combine options wait until after the loop, so the order
// of options does not matter.
std::string PetImport::parse(const std::vector<std::string>& args)
{
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--install") {
            install = true;
        } else if (arg == "--force") {
            force = true;
        } else if (arg == "--name" || arg == "--scale") {
            if (i + 1 >= args.size()) {
                return arg + " needs a value";
            }
            const std::string value = args[++i];
            if (arg == "--name") {
                name = value;
                continue;
            }
            char* end = nullptr;
            scale = std::strtod(value.c_str(), &end);
            // *end catches text after the number, such as "2x"; the empty test is needed because
            // strtod leaves end on the terminator there. !(scale > 0) also refuses NaN, which
            // scale <= 0 would let through. Infinity passes here and is refused by MAX_SCALE in
            // run.
            if (value.empty() || *end != '\0' || !(scale > 0)) {
                return "--scale takes a factor above 0, such as 2 or 0.5";
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "import has no option " + arg;
        } else {
            rest.push_back(arg);
        }
    }
    if (rest.empty() || rest.size() > 2) {
        return "import takes SOURCE and, without --install, an optional DEST";
    }
    if (force && !install) {
        return "--force goes with --install";
    }
    if (rest.size() == 2 && install) {
        return "import --install takes no DEST: it installs into your own skin folder";
    }
    source = rest[0];
    if (rest.size() == 2) {
        dest = rest[1];
    }
    return "";
}

int PetImport::run(std::ostream& out, std::ostream& err)
{
    // A typed name is refused rather than corrected: "My Cat" would come back as "My_Cat", so it
    // differs and stops here.
    if (!name.empty() && (skinNameOf(name) != name || !isSafeSkinName(name))) {
        err << "nalvu-skin: \"" << name << "\" cannot be a skin's name here: use letters, digits, \"-\" and \"_\""
            << (isBuiltinName(name) ? ", and not the name of a built-in skin" : "") << "\n";
        return REFUSED;
    }
    if (scale < 0 || scale > MAX_SCALE) {
        err << "nalvu-skin: --scale takes a factor above 0 and up to " << MAX_SCALE << "\n";
        return REFUSED;
    }
    std::error_code ec;
    const fs::path given = fs::u8path(source);
    // Made absolute so that a bare file name still has a parent folder to test and to name the pet
    // by.
    const fs::path at = fs::absolute(given, ec);
    const fs::file_status status = fs::status(at, ec);
    if (!fs::exists(status)) {
        err << "nalvu-skin: " << source << ": no such file or folder\n";
        return REFUSED;
    }

    // Where found pets live: SOURCE itself, or an archive unpacked into scratch.
    Scratch unpacked;
    std::vector<Found> found;
    std::string shownRoot = source;
    // Drops trailing slashes so that shown paths do not get two in a row ("pets/" becomes "pets");
    // a lone "/" is kept.
    while (shownRoot.size() > 1 && shownRoot.back() == '/') {
        shownRoot.pop_back();
    }
    if (fs::is_regular_file(status) && endsWithNoCase(source, ".zip")) {
        // Set before the folder is made, so the guard also clears up after a failed unpacking. The
        // paths in `found` point in here, so the folder has to last until the pets are read.
        unpacked.folder = scratchName(fs::temp_directory_path(ec), "import");
        fs::create_directories(unpacked.folder, ec);
        SkinArchive zip;
        if (ec || !zip.unpack(at, unpacked.folder)) {
            err << "nalvu-skin: "
                << (ec ? "cannot make " + unpacked.folder.u8string() + ": " + ec.message() : zip.problem) << "\n";
            return REFUSED;
        }
        if (!findPets(unpacked.folder, shownRoot, at.stem().u8string(), found, err)) {
            return REFUSED;
        }
    } else if (fs::is_regular_file(status)) {
        if (SheetPetImport::isPet(at)) {
            std::string suggested = at.stem().u8string();
            if (lower(suggested) == "animations") {
                suggested = at.parent_path().filename().u8string();
            }
            found.push_back(Found{true, at, shownRoot, suggested});
        } else if (FrameSetImport::isFrameSet(at.parent_path()) && endsWithNoCase(source, ".png")) {
            // One PNG of a numbered set stands for the folder it is in.
            found.push_back(Found{false, at.parent_path(), given.parent_path().u8string(),
                                  setName(at.parent_path(), at.parent_path(), "")});
        } else if (endsWithNoCase(source, ".xml")) {
            // Not a pet, so this read is only for the reason it gives; the draft is thrown away.
            SheetPetImport pet;
            SkinDraft unused;
            pet.read(at, shownRoot, unused);
            err << "nalvu-skin: "
                << (pet.problem.empty() ? shownRoot + ": it is not an XML sprite-sheet pet" : pet.problem)
                << "; nothing written\n";
            return REFUSED;
        }
    } else if (fs::is_directory(status)) {
        if (!findPets(at, shownRoot, "", found, err)) {
            return REFUSED;
        }
    }
    if (found.empty()) {
        err << "nalvu-skin: " << shownRoot
            << " holds no pet: neither a numbered image set (frames shime1.png, shime2.png, ...) nor an "
               "XML sprite-sheet pet (an XML file whose root is <animations>); nothing written\n";
        return REFUSED;
    }
    if (found.size() > 1 && !name.empty()) {
        // With several sets, --name picks one of them.
        std::vector<Found> named;
        // The name is compared in its skin form too, so a folder "My Cat" is picked by --name
        // My_Cat, the form the message below lists.
        for (const Found& f : found) {
            if (f.name == name || skinNameOf(f.name) == name) {
                named.push_back(f);
            }
        }
        if (named.size() != 1) {
            std::vector<std::string> names;
            for (const Found& f : found) {
                names.push_back(skinNameOf(f.name));
            }
            err << "nalvu-skin: " << shownRoot << " holds " << found.size() << " pets (" << joined(names)
                << "): --name picks one of them, or import each without it\n";
            return REFUSED;
        }
        found = named;
    }

    // Read and fit every pet first: a mistake in any writes nothing.
    std::vector<Made> made(found.size());
    // Lower-case keys, because names that differ only in case are one file on some systems.
    std::set<std::string> taken;
    for (size_t i = 0; i < found.size(); ++i) {
        made[i].found = found[i];
        if (!readPet(made[i], err)) {
            return REFUSED;
        }
        std::string skin = name.empty() ? skinNameOf(made[i].found.name) : name;
        const std::string base = skin;
        // Numbers go on the unchanged base: sets called Cat, cat and Cat become "Cat", "cat-2" and
        // "Cat-3".
        for (int n = 2; taken.count(lower(skin)); ++n) {
            skin = base + "-" + std::to_string(n);
        }
        taken.insert(lower(skin));
        made[i].draft->name = skin;
    }

    SkinInstaller installer;
    const fs::path destination = fs::absolute(fs::u8path(dest), ec);
    // All targets are tested before any skin is written, so a clash at the last pet stops the
    // first one too.
    for (const Made& m : made) {
        const std::string skin = m.draft->name;
        if (install) {
            if (installer.userFolder.empty()) {
                err << "nalvu-skin: there is no per-user folder to install into: " << installer.userFolderProblem
                    << "\n";
                return REFUSED;
            }
            const fs::path there = installer.userFolder / fs::u8path(skin);
            // symlink_status sees the entry itself, so even a link to nothing counts as taken.
            if (!force && (fs::exists(fs::symlink_status(there, ec)) ||
                           fs::exists(fs::symlink_status(installer.userFolder / fs::u8path(skin + ".nvk"), ec)))) {
                err << "nalvu-skin: " << skin << " is installed already (" << there.u8string()
                    << "); --force replaces it, --name gives the new one another name; nothing written\n";
                return REFUSED;
            }
        } else {
            for (const fs::path& there : {destination / fs::u8path(skin), destination / fs::u8path(skin + ".nvk")}) {
                if (fs::exists(fs::symlink_status(there, ec))) {
                    err << "nalvu-skin: " << there.u8string()
                        << " is there already; --name gives the skin another name; nothing written\n";
                    return REFUSED;
                }
            }
        }
    }

    // Made in scratch, then moved in by renames: the folder, which is what
    // Nalvu lists, comes last.
    Scratch stage;
    if (install) {
        stage.folder = scratchName(fs::temp_directory_path(ec), "import-skin");
    } else {
        fs::create_directories(destination, ec);
        // The stage sits inside the destination because rename cannot move between file systems.
        stage.folder = scratchName(destination, "import");
    }
    fs::create_directories(stage.folder, ec);
    if (ec) {
        err << "nalvu-skin: cannot make " << stage.folder.u8string() << ": " << ec.message() << "\n";
        return REFUSED;
    }
    // All are written and checked before the first is moved, so an error in one leaves none of the
    // skins in the destination.
    for (Made& m : made) {
        if (!writeSkin(m, stage.folder, out, err)) {
            return REFUSED;
        }
    }
    for (Made& m : made) {
        const std::string skin = m.draft->name;
        if (install) {
            std::ostream& quiet = out;
            if (installer.install((stage.folder / fs::u8path(skin + ".nvk")).u8string(), force, quiet, err) != 0) {
                return REFUSED;
            }
        } else {
            fs::rename(stage.folder / fs::u8path(skin + ".nvk"), destination / fs::u8path(skin + ".nvk"), ec);
            if (!ec) {
                fs::rename(stage.folder / fs::u8path(skin), destination / fs::u8path(skin), ec);
            }
            if (ec) {
                err << "nalvu-skin: cannot move " << skin << " into " << destination.u8string() << ": " << ec.message()
                    << "\n";
                // Takes back the definition when its folder did not follow. The message comes
                // first because this call overwrites ec.
                fs::remove(destination / fs::u8path(skin + ".nvk"), ec);
                return REFUSED;
            }
            // "." adds no prefix, "pets" gives "pets/" and "pets/" is left as it is.
            const std::string shownDest = dest == "." ? "" : dest + (dest.back() == '/' ? "" : "/");
            out << "imported " << skin << ": " << shownDest << skin << ".nvk and " << shownDest << skin << "/\n";
        }
        describe(m, out);
    }
    return DONE;
}
