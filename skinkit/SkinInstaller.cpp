/*
 * Installs, removes and lists the skins of the user's skin folder. `install` checks a skin with
 * SkinCheck, gathers its files in a scratch folder beside the skin folder (an archive is unpacked
 * there before the check, a folder skin copied after it) and has `placeSkin` rename them into
 * place. `remove` renames the skin's folder out and then deletes it. Both change files only under
 * the lock from `lockFolder`, which also clears away old scratch folders; `list` only reads and
 * takes no lock. Either of the two folders may be unknown, which an empty path stands for.
 */
#include "SkinInstaller.h"

#include "CheckReport.h"
#include "InstallLock.h"
#include "PetImport.h"
#include "SkinArchive.h"
#include "SkinCheck.h"
#include "SkinSource.h"
#include "Spelling.h"
#include "skin/BuiltinSkins.h"
#include "skin/SkinFolders.h"
#include "skin/SkinNameOrder.h"
#include "skin/SkinPath.h"

#include <SDL3/SDL_filesystem.h>

#include <algorithm>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace {

const char* const DEFINITION_SUFFIX = ".nvk";

// Only `text` is lowered, and only its ASCII letters, so `end` must be given in lower case:
// "Rex.ZIP" matches ".zip", but nothing with capitals would match ".ZIP".
bool endsWithNoCase(const std::string& text, const std::string& end)
{
    if (text.size() < end.size()) {
        return false;
    }
    for (size_t i = 0; i < end.size(); ++i) {
        char c = text[text.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != end[i]) {
            return false;
        }
    }
    return true;
}

std::string shown(const fs::path& path)
{
    return path.u8string();
}

// Removes the folder it guards when it goes, whatever happened.
struct Scratch {
    // Need not exist: removing a missing path is no error, and `remove` relies on this when there
    // was no folder to move here.
    fs::path folder;
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// The skins (NAME.nvk beside a folder NAME) directly inside `folder`.
std::vector<std::string> skinsBeside(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be read ends the loop and looks like one without skins.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().u8string();
        if (it->is_regular_file(ec) && endsWithNoCase(file, DEFINITION_SUFFIX)) {
            // The 4 is the length of DEFINITION_SUFFIX. "Rex.NVK" gives "Rex" too, since the
            // ending is compared without regard to case.
            const std::string name = file.substr(0, file.size() - 4);
            if (fs::is_directory(folder / fs::u8path(name), ec)) {
                names.push_back(name);
            }
        }
    }
    // Directory order is unspecified; sorting keeps the names in messages in a steady order.
    std::sort(names.begin(), names.end(), skinNameLess);
    return names;
}

// Where in an unpacked archive its one skin is: at the top, or inside its
// only folder (an archive of the folder that holds the skin). False, with
// `problem` set, when there is no skin or more than one.
bool findSkin(const fs::path& unpacked, std::string& inner, std::string& name, std::string& problem)
{
    // With Rex.nvk and Rex/ at the top, `inner` stays empty and `name` is "Rex"; with pack/Rex.nvk
    // and pack/Rex/, `inner` is "pack". The top wins: the only folder is looked into just when the
    // top holds no skin.
    std::vector<std::string> names = skinsBeside(unpacked);
    inner.clear();
    if (names.empty()) {
        std::vector<fs::path> top;
        std::error_code ec;
        for (fs::directory_iterator it(unpacked, ec), end; !ec && it != end; it.increment(ec)) {
            top.push_back(it->path());
        }
        // Goes one level down and no further, and only when the folder is the sole entry: a stray
        // file beside it ends the search.
        if (top.size() == 1 && fs::is_directory(top[0], ec)) {
            inner = top[0].filename().u8string();
            names = skinsBeside(top[0]);
        }
    }
    if (names.empty()) {
        problem = "holds no skin: a skin is the definition NAME.nvk beside the folder NAME";
        return false;
    }
    if (names.size() > 1) {
        std::string list;
        for (const std::string& n : names) {
            list += (list.empty() ? "" : ", ") + n;
        }
        problem = "holds " + std::to_string(names.size()) + " skins (" + list + "): install one skin an archive";
        return false;
    }
    name = names[0];
    return true;
}

// Copies a file or folder, refusing links and anything that is neither.
bool copyTree(const fs::path& from, const fs::path& to, std::string& problem)
{
    std::error_code ec;
    // Looks at the entry itself and not at what a link points to; otherwise a link would pass as
    // the file or folder behind it.
    const fs::file_status status = fs::symlink_status(from, ec);
    if (fs::is_symlink(status)) {
        problem = shown(from) + " is a link; a skin to install holds only files and folders";
        return false;
    }
    if (fs::is_regular_file(status)) {
        // Without options copy_file refuses a target that exists, so nothing is silently replaced.
        fs::copy_file(from, to, ec);
        if (ec) {
            problem = "cannot copy " + shown(from) + ": " + ec.message();
        }
        return !ec;
    }
    if (!fs::is_directory(status)) {
        problem = shown(from) + " is neither a file nor a folder";
        return false;
    }
    fs::create_directories(to, ec);
    if (ec) {
        problem = "cannot make " + shown(to) + ": " + ec.message();
        return false;
    }
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        // The inner call has already set `problem`, which names the entry that failed.
        if (!copyTree(it->path(), to / it->path().filename(), problem)) {
            return false;
        }
    }
    // A listing that breaks off also ends the loop, and must not pass for a complete copy.
    if (ec) {
        problem = "cannot read " + shown(from) + ": " + ec.message();
        return false;
    }
    return true;
}

// Whether a folder skin fits the limits an archive has: its entries
// counted and its files' sizes (as they claim them, holes and all) added
// up, stopping as soon as either is passed. False, with `problem` set, when
// one is.
bool withinArchiveLimits(const std::vector<fs::path>& parts, const std::string& shownPath, std::string& problem)
{
    uint64_t entries = 0;
    uint64_t bytes = 0;
    // Adds one entry and says whether both totals still fit. Exactly the limit is allowed; one
    // more is not.
    const auto count = [&](const fs::directory_entry& entry) {
        std::error_code ec;
        ++entries;
        // A link counts as an entry but adds no size, as the file it points to is not part of the
        // skin.
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec)) {
            bytes += entry.file_size(ec);
        }
        return entries <= SkinArchive::MAX_ENTRIES && bytes <= SkinArchive::MAX_UNPACKED_BYTES;
    };
    bool within = true;
    for (const fs::path& part : parts) {
        std::error_code ec;
        within = count(fs::directory_entry(part, ec));
        // A linked folder is counted but not walked, and the iterator by default does not follow
        // links further down either.
        if (within && fs::is_directory(fs::symlink_status(part, ec))) {
            for (fs::recursive_directory_iterator it(part, ec), end; within && !ec && it != end; it.increment(ec)) {
                within = count(*it);
            }
        }
        if (!within) {
            break;
        }
    }
    // Tells the two limits apart: if the entries still fit, it was the bytes that went over. The
    // shift by 20 turns bytes into MB, so 1048576 becomes 1.
    if (entries > SkinArchive::MAX_ENTRIES) {
        problem = shownPath + ": more than " + std::to_string(SkinArchive::MAX_ENTRIES) +
                  " files and folders, more than a skin can use";
    } else if (!within) {
        problem = shownPath + ": more than " + std::to_string(SkinArchive::MAX_UNPACKED_BYTES >> 20) +
                  " MB, more than a skin can use";
    }
    return within;
}

// Whether `name` is one of the scratch folders staging() makes.
bool isScratchName(const std::string& name)
{
    // "skin-install.123" matches; "skin-install." and "skin-install.old" do not. lockFolder
    // deletes whatever passes, so the test must accept no more than the digits that staging()
    // appends.
    static const std::string PREFIX = "skin-install.";
    return name.size() > PREFIX.size() && name.compare(0, PREFIX.size(), PREFIX) == 0 &&
           name.find_first_not_of("0123456789", PREFIX.size()) == std::string::npos;
}

// Anything at all at `path`, a dangling link included.
bool somethingAt(const fs::path& path)
{
    std::error_code ec;
    // Plain exists() follows links and would call a dangling one absent, so its name would wrongly
    // seem free.
    return fs::exists(fs::symlink_status(path, ec));
}

} // namespace

SkinInstaller::SkinInstaller()
{
    std::string user = userSkinFolder();
    if (user.empty()) {
        // Kept now, because a later SDL call may replace the message before it is shown.
        userFolderProblem = SDL_GetError();
    } else {
        userFolder = fs::u8path(user).parent_path(); // without the trailing separator
    }
    const char* base = SDL_GetBasePath();
    if (base) {
        programFolder = fs::u8path(base) / "skin";
    }
}

// Goes by folders alone and asks for no definition, so a folder whose definition is missing is
// listed as well. Names that are not safe skin names are passed over.
std::vector<std::string> SkinInstaller::skinsIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().u8string();
        if (it->is_directory(ec) && isSafeSkinName(name)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), skinNameLess);
    return names;
}

// Only makes up the path and creates nothing: `install` makes the folder itself, while `remove`
// needs the name still free as the target of a rename.
fs::path SkinInstaller::staging() const
{
    // Beside the skin folder, so that moving a skin in is a rename on one
    // disk, and outside it, so that Nalvu never lists a half-made skin.
    return userFolder.parent_path() / ("skin-install." + std::to_string(std::random_device{}()));
}

bool SkinInstaller::lockFolder(InstallLock& lock, std::ostream& err) const
{
    // Beside the settings, where Nalvu keeps its own lock.
    const fs::path folder = userFolder.parent_path();
    std::error_code ec;
    // Made first, because the lock file lies in this folder, which may not exist before the first
    // install.
    fs::create_directories(folder, ec);
    std::string problem;
    // When the folder could not be made the lock is not tried, and the message below picks the
    // reason that applies.
    if (ec || !lock.take(folder / "nalvu-skin.lock", err, problem)) {
        err << "nalvu-skin: " << (ec ? "cannot make " + shown(folder) + ": " + ec.message() : problem) << "\n";
        return false;
    }
    // Under the lock no other install runs: every scratch folder there is
    // left by one that was interrupted.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A code of its own, so that one folder that cannot be deleted does not end the sweep.
        std::error_code ignored;
        // A link with such a name is left alone, since staging's folders are real ones.
        if (isScratchName(it->path().filename().u8string()) && it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::remove_all(it->path(), ignored);
        }
    }
    return true;
}

int SkinInstaller::install(const std::string& path, bool force, std::ostream& out, std::ostream& err)
{
    if (userFolder.empty()) {
        err << "nalvu-skin: there is no per-user folder to install into: " << userFolderProblem << "\n";
        return REFUSED;
    }
    InstallLock lock;
    if (!lockFolder(lock, err)) {
        return REFUSED;
    }
    // Made after the lock is taken, or the sweep in lockFolder would delete it. Being declared
    // after `lock`, it is also destroyed before it, so the scratch folder goes while the lock
    // object still lives.
    Scratch stage{staging()};
    std::error_code ec;
    fs::create_directories(stage.folder, ec);
    if (ec) {
        err << "nalvu-skin: cannot make " << shown(stage.folder) << ": " << ec.message() << "\n";
        return REFUSED;
    }

    SkinSource source;
    fs::path gathered; // holds NAME.nvk and NAME/ once they are ready to move in
    // Decided by the name alone, whatever the path turns out to be.
    const bool archive = endsWithNoCase(path, ".zip");
    if (archive) {
        const fs::path unpacked = stage.folder / "unpacked";
        fs::create_directories(unpacked, ec);
        SkinArchive zip;
        if (ec || !zip.unpack(fs::u8path(path), unpacked)) {
            err << "nalvu-skin: " << (ec ? "cannot make " + shown(unpacked) + ": " + ec.message() : zip.problem)
                << "\n";
            // A path with nothing there is UNREADABLE; an archive that is there but cannot be
            // unpacked is REFUSED.
            return somethingAt(fs::u8path(path)) ? REFUSED : UNREADABLE;
        }
        std::string inner;
        std::string name;
        std::string problem;
        if (!findSkin(unpacked, inner, name, problem)) {
            // Asked only once no single skin was found, to point the user to `import` when the
            // archive holds another kind of pet.
            const std::string foreign = PetImport::foreignPetAt(shown(unpacked));
            if (!foreign.empty()) {
                problem = "holds " + foreign + ", not a Nalvu skin: use `nalvu-skin import " + path + " --install`";
            }
            err << "nalvu-skin: " << path << " " << problem << "; nothing installed\n";
            return REFUSED;
        }
        gathered = unpacked / fs::u8path(inner);
        // Resolved to the unpacked files, so that the check judges the very files that are moved
        // in later.
        source = SkinSource::resolve(shown(gathered / fs::u8path(name + DEFINITION_SUFFIX)));
        // Findings name the files as they are inside the archive.
        source.shownFolder = inner.empty() ? path : path + "/" + inner;
        source.given = path;
    } else {
        source = SkinSource::resolve(path);
        if (!source.found()) {
            err << "nalvu-skin: " << path << ": " << source.problem << "\n";
            return UNREADABLE;
        }
        if (source.builtin) {
            err << "nalvu-skin: " << source.name << " is built into Nalvu: there is nothing to install\n";
            return REFUSED;
        }
        // The same limits as an archive's, before anything is read or copied.
        std::string problem;
        // Covers the definition and the folder of this one skin, not whatever else lies beside
        // them.
        if (!withinArchiveLimits(
                {source.folder / fs::u8path(source.name + DEFINITION_SUFFIX), source.folder / fs::u8path(source.name)},
                source.shownPath(source.name), problem)) {
            err << "nalvu-skin: " << problem << "; nothing installed\n";
            return REFUSED;
        }
    }

    CheckReport report;
    const int status = SkinCheck(source).run(report);
    // Warnings alone do not stop an install: a CLEAN report is not printed here, and its warnings
    // are only counted at the end.
    if (status != SkinCheck::CLEAN) {
        report.writeText(out);
        err << "nalvu-skin: " << source.name << " has errors (above); nothing installed\n";
        return status == SkinCheck::UNREADABLE ? UNREADABLE : REFUSED;
    }

    const std::string& name = source.name;
    // Moving the author's own files would take them away, so a folder skin is copied first;
    // unpacked files are already in the scratch folder and can be moved as they are.
    if (!archive) {
        gathered = stage.folder / "copy";
        std::string problem;
        fs::create_directories(gathered, ec);
        // copyTree runs only if the folder could be made, and the second copy only if the first
        // worked, so `problem` holds the first failure.
        if (ec ||
            !copyTree(source.folder / fs::u8path(name + DEFINITION_SUFFIX),
                      gathered / fs::u8path(name + DEFINITION_SUFFIX), problem) ||
            !copyTree(source.folder / fs::u8path(name), gathered / fs::u8path(name), problem)) {
            err << "nalvu-skin: " << (ec ? "cannot make " + shown(gathered) + ": " + ec.message() : problem)
                << "; nothing installed\n";
            return REFUSED;
        }
    }
    if (!placeSkin(gathered, name, force, err)) {
        return REFUSED;
    }

    out << "installed " << name << ": " << shown(userFolder / fs::u8path(name + DEFINITION_SUFFIX)) << " and "
        << shown(userFolder / fs::u8path(name)) << "/\n";
    const int warnings = report.count(CheckReport::Level::WARNING);
    if (warnings > 0) {
        out << "  " << warnings << " warning" << (warnings == 1 ? "" : "s") << ": nalvu-skin check "
            << shown(userFolder / fs::u8path(name)) << " shows " << (warnings == 1 ? "it" : "them") << "\n";
    }
    // `ec` is not looked at: a failed test just means that this note is left out.
    if (!programFolder.empty() && fs::is_directory(programFolder / fs::u8path(name), ec)) {
        out << "  the program's folder " << shown(programFolder) << " has a skin " << name
            << " too: Nalvu uses this new copy\n";
    }
    out << "  choose it in Nalvu's settings (the list under \"Skini:\")\n";
    return DONE;
}

// `from` holds NAME.nvk and NAME/ and must lie inside the scratch folder, because the replaced
// copy is moved beside it and deleted together with it. The caller must hold the lock.
bool SkinInstaller::placeSkin(const fs::path& from, const std::string& name, bool force, std::ostream& err)
{
    const fs::path folder = userFolder / fs::u8path(name);
    const fs::path definition = userFolder / fs::u8path(name + DEFINITION_SUFFIX);
    // Either half counts as installed, so a definition left without its folder needs --force too.
    if ((somethingAt(folder) || somethingAt(definition)) && !force) {
        err << "nalvu-skin: " << name << " is installed already (" << shown(folder)
            << "); nalvu-skin install --force replaces it; nothing installed\n";
        return false;
    }
    std::error_code ec;
    fs::create_directories(userFolder, ec);
    if (ec) {
        err << "nalvu-skin: cannot make " << shown(userFolder) << ": " << ec.message() << "\n";
        return false;
    }
    // The old copy leaves the list first, into the scratch folder that goes
    // away with `from`; the new definition replaces the old one in one step;
    // the new folder, which makes Nalvu list the skin, comes last.
    const fs::path old = from.parent_path() / "replaced";
    // Moved away because a rename cannot replace a folder that has files in it. This is the first
    // change to an installed skin, so a failure here leaves everything as it was.
    if (somethingAt(folder)) {
        fs::rename(folder, old, ec);
        if (ec) {
            err << "nalvu-skin: cannot move the installed " << shown(folder) << " away: " << ec.message()
                << "; nothing changed\n";
            return false;
        }
    }
    // A file cannot be renamed over a folder, so a folder that bears the definition's name has to
    // leave first.
    if (fs::is_directory(fs::symlink_status(definition, ec))) {
        fs::rename(definition, from.parent_path() / "replaced.nvk", ec);
    }
    fs::rename(from / fs::u8path(name + DEFINITION_SUFFIX), definition, ec);
    // Skipped if the definition did not arrive, so that Nalvu does not list a skin without its new
    // definition.
    if (!ec) {
        fs::rename(from / fs::u8path(name), folder, ec);
    }
    if (ec) {
        err << "nalvu-skin: cannot move " << name << " into " << shown(userFolder) << ": " << ec.message() << "\n";
        std::error_code ignored;
        // The name is free for the old folder, because renaming the new one in is the last step
        // and has either failed or not been tried. `ignored` is separate because there is nothing
        // more to report.
        if (somethingAt(old)) {
            fs::rename(old, folder, ignored);
        }
        return false;
    }
    return true;
}

int SkinInstaller::remove(const std::string& name, std::ostream& out, std::ostream& err)
{
    // The name is joined to folder paths below, so a value such as ".." must not get through.
    if (!isSafeSkinName(name)) {
        err << "nalvu-skin: \"" << name << "\" is not a skin name (one folder name)\n";
        return REFUSED;
    }
    const fs::path folder = userFolder.empty() ? fs::path() : userFolder / fs::u8path(name);
    const fs::path definition = userFolder.empty() ? fs::path() : userFolder / fs::u8path(name + DEFINITION_SUFFIX);
    std::error_code ec;
    // Looked up before anything is deleted; it serves both the refusal and the closing note.
    const bool inProgram = !programFolder.empty() && fs::is_directory(programFolder / fs::u8path(name), ec);
    // Refuses only when nothing of that name is in the user's folder, so a folder there that
    // shares a built-in skin's name can still be removed. The branches then go from built in, to
    // the program's folder, to a name that may be misspelt.
    if (userFolder.empty() || (!somethingAt(folder) && !somethingAt(definition))) {
        if (findBuiltinSkin(name)) {
            err << "nalvu-skin: " << name << " is built into Nalvu and cannot be removed\n";
        } else if (inProgram) {
            err << "nalvu-skin: " << name << " is in the program's folder " << shown(programFolder)
                << ", not in yours; nalvu-skin removes only the skins of your own folder " << shown(userFolder)
                << " (whoever installed Nalvu can remove it there)\n";
        } else {
            err << "nalvu-skin: there is no skin " << name << " in your skin folder " << shown(userFolder);
            // Compared with the user's own skins only, since no others can be removed.
            const std::string meant = closestName(name, skinsIn(userFolder));
            if (!meant.empty()) {
                err << "; did you mean " << meant << "?";
            }
            err << "\n";
        }
        return REFUSED;
    }
    // Taken only after the refusals above, which just read. Being declared before `trash`, it
    // outlives it, so the deletion also happens under the lock.
    InstallLock lock;
    if (!lockFolder(lock, err)) {
        return REFUSED;
    }
    // The folder goes first, in one step: Nalvu stops listing the skin at once.
    Scratch trash{staging()};
    // May be absent when only a definition is left over; the rest then works the same way.
    if (somethingAt(folder)) {
        fs::rename(folder, trash.folder, ec);
        if (ec) {
            err << "nalvu-skin: cannot remove " << shown(folder) << ": " << ec.message() << "\n";
            return REFUSED;
        }
    }
    // A missing definition is no error here, so a folder without one can be removed too.
    fs::remove(definition, ec);
    if (ec) {
        err << "nalvu-skin: cannot remove " << shown(definition) << ": " << ec.message() << "\n";
        return REFUSED;
    }
    out << "removed " << name << " from " << shown(userFolder) << "\n";
    if (inProgram) {
        out << "  Nalvu now uses the copy in the program's folder " << shown(programFolder) << "\n";
    }
    return DONE;
}

int SkinInstaller::list(std::ostream& out)
{
    const std::vector<std::string> program =
        programFolder.empty() ? std::vector<std::string>() : skinsIn(programFolder);
    const std::vector<std::string> user = userFolder.empty() ? std::vector<std::string>() : skinsIn(userFolder);
    // The sets answer membership; the sorted vectors feed the rows.
    const std::set<std::string> inProgram(program.begin(), program.end());
    const std::set<std::string> inUser(user.begin(), user.end());

    std::vector<std::pair<std::string, std::string>> rows;
    // Built-in skins come first, in their own order, and are listed even if a folder has the same
    // name.
    for (const BuiltinSkin& skin : builtinSkins) {
        std::string where = "built in";
        if (inUser.count(skin.name) || inProgram.count(skin.name)) {
            where += " (a skin folder of the same name is never used)";
        }
        rows.emplace_back(skin.name, where);
    }
    // Sorted before unique(), which drops only neighbours that are equal: A and B from the program
    // with B and C from the user become A, B, C, and B gets one row that mentions both places.
    std::vector<std::string> names = program;
    names.insert(names.end(), user.begin(), user.end());
    std::sort(names.begin(), names.end(), skinNameLess);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string& name : names) {
        // Already has its row from the loop above.
        if (findBuiltinSkin(name)) {
            continue;
        }
        if (inUser.count(name)) {
            rows.emplace_back(name, inProgram.count(name) ? "user folder (used; the program's folder has one too)"
                                                          : "user folder");
        } else {
            rows.emplace_back(name, "program folder");
        }
    }
    // The longest name sets the column, with two spaces after it: beside "Bella", "Rex" gets four.
    // No row is longer than `width`, so the subtraction below cannot wrap around.
    size_t width = 0;
    for (const auto& row : rows) {
        width = std::max(width, row.first.size());
    }
    for (const auto& row : rows) {
        out << row.first << std::string(width - row.first.size() + 2, ' ') << row.second << "\n";
    }
    out << "\nuser folder:    " << (userFolder.empty() ? "(none: " + userFolderProblem + ")" : shown(userFolder))
        << "\nprogram folder: " << (programFolder.empty() ? "(unknown)" : shown(programFolder)) << "\n";
    return DONE;
}
