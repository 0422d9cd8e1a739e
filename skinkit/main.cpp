// nalvu-skin: the skin author's kit. Checks a skin as Nalvu loads it, draws
// its contact sheet, previews it in a window, and exports a built-in skin
// as a folder skin to start from. Paths are taken relative to the folder
// the command runs in.

#include "CheckReport.h"
#include "ContactSheet.h"
#include "PetImport.h"
#include "SkinCheck.h"
#include "SkinExport.h"
#include "SkinFolderView.h"
#include "SkinInstaller.h"
#include "SkinPreview.h"
#include "SkinSource.h"
#include "assets/BuiltinNames.h"
#include "skin/SkinLoader.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>
#include <SDL3_image/SDL_image.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Runs one skin command per process: main() takes the first word as the command and passes the
// remaining words to that command's function, whose return value becomes the exit status. Each
// function checks its own arguments first and answers bad ones through usage(), which gives this
// status. The sheet and preview commands share loadSkin(), which loads leniently and counts the
// findings, while check makes the full report. The real work is left to the kit's classes, so the
// functions here mostly set the order of steps, choose the output stream and turn failures into a
// status.
constexpr int USAGE_ERROR = 2;

// The built-in skins' names in their order, joined by commas and, before the
// last, by `last`.
std::string builtinNames(const char* last)
{
    std::string names;
    for (int i = 0; i < BUILTIN_SKIN_COUNT; ++i) {
        // The first name gets no separator and the last one gets `last`, so names A, B and C with
        // " or " give "A, B or C". The test for the first comes first, so a single name stands
        // alone.
        names += i == 0 ? "" : i + 1 == BUILTIN_SKIN_COUNT ? last : ", ";
        names += BUILTIN_SKIN_NAMES[i];
    }
    return names;
}

// The help text is in two halves because the built-in names are put between them at run time: this
// half ends with an open bracket and USAGE_DETAILS starts by closing it.
const char* const USAGE_COMMANDS =
    "Usage:\n"
    "  nalvu-skin check [--json] PATH   check a skin as Nalvu loads it\n"
    "  nalvu-skin sheet PATH OUT.png    draw every State and frame into one picture\n"
    "  nalvu-skin preview PATH          play each State in a window, with its sound\n"
    "  nalvu-skin export BUILTIN DIR    write a built-in skin as the folder skin DIR\n"
    "                                   (DIR/ and DIR.nvk beside it) to start from\n"
    "  nalvu-skin install [--force] PATH  check a skin and install it into your own\n"
    "                                   skin folder; PATH may be a .zip holding it\n"
    "  nalvu-skin import SOURCE [DEST]  make a skin of a numbered image set or an\n"
    "                                   XML sprite-sheet pet (a folder, .xml or .zip) in\n"
    "                                   DEST (default: here); --install [--force] puts\n"
    "                                   it into your own skin folder instead; --name\n"
    "                                   NAME names it, --scale F sizes its frames\n"
    "  nalvu-skin remove NAME           take skin NAME out of your own skin folder\n"
    "  nalvu-skin list                  every skin Nalvu offers, and where it is\n"
    "\n"
    "PATH is a skin's definition file (Foo.nvk), its folder (Foo), or the name of a\n"
    "built-in skin (";
const char* const USAGE_DETAILS = ").\n"
                                  "check exits with 0 when Nalvu shows every State of the skin, 1 when it finds\n"
                                  "errors, 2 when PATH cannot be read; --json writes its findings as JSON.\n"
                                  "Guide: docs/skins.md, or /usr/share/doc/nalvu/skins.md where Nalvu is installed\n"
                                  "as a package.\n";

// Without a problem, the help was asked for: it goes to standard output with status 0. With one,
// the problem and the help go to standard error and the status is USAGE_ERROR.
int usage(const char* problem = nullptr)
{
    if (problem) {
        std::fprintf(stderr, "nalvu-skin: %s\n\n", problem);
    }
    const std::string text = USAGE_COMMANDS + builtinNames(", ") + USAGE_DETAILS;
    std::fputs(text.c_str(), problem ? stderr : stdout);
    return problem ? USAGE_ERROR : 0;
}

// Hands `status` straight back, so a caller can report and return in one statement. loadSkin()
// ignores the result and passes 0.
int fail(const std::string& message, int status)
{
    std::fprintf(stderr, "nalvu-skin: %s\n", message.c_str());
    return status;
}

// Loads the skin at PATH as Nalvu does, for drawing and playing. What the
// loader complains about is counted, not printed: `check` explains it.
// False, with the reason on standard error, when there is nothing to show.
bool loadSkin(const std::string& path, SkinSource& source, LoadedSkin& skin, int& findings)
{
    // Written to the caller's object, which needs the resolved name later for titles.
    source = SkinSource::resolve(path);
    if (!source.found()) {
        fail(path + ": " + source.problem, 0);
        return false;
    }
    // Declared outside the block below so that the view of a folder skin lives until load() is
    // done; the loader itself is given just the name. A built-in skin needs no view.
    std::unique_ptr<SkinFolderView> view;
    if (!source.builtin) {
        view = std::make_unique<SkinFolderView>(source.folder, source.name);
        if (!view->ok) {
            fail(view->problem, 0);
            return false;
        }
    }
    SkinLoader loader(source.name);
    loader.echo = false;
    // Adds to the caller's counter without resetting it, so the caller starts it at 0.
    loader.onFinding = [&findings](const SkinLoader::Finding&) { ++findings; };
    skin = loader.load();
    // A load that yields no State counts as a failure, so callers can rely on at least one State
    // after true.
    if (skin.states.empty()) {
        fail(path + ": Nalvu finds no State in this skin (nalvu-skin check tells why)", 0);
        return false;
    }
    return true;
}

// Goes to standard error, apart from the command's own result, and prints nothing for a count of
// 0.
void mentionFindings(int findings, const std::string& path)
{
    if (findings > 0) {
        std::fprintf(stderr, "nalvu-skin: Nalvu reports %d problem%s with this skin; nalvu-skin check %s says which\n",
                     findings, findings == 1 ? "" : "s", path.c_str());
    }
}

// The flag may stand before or after PATH; a second word that is not the flag is a usage error.
int check(const std::vector<std::string>& args)
{
    bool json = false;
    std::string path;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (path.empty()) {
            path = arg;
        } else {
            return usage("check takes one PATH");
        }
    }
    if (path.empty()) {
        return usage("check needs a PATH");
    }
    // Whether the skin was found is not tested here, unlike in loadSkin(): the check gets the
    // source either way and its status tells the outcome.
    const SkinSource source = SkinSource::resolve(path);
    CheckReport report;
    // Run before any output, since the JSON form includes the status.
    const int status = SkinCheck(source).run(report);
    if (json) {
        report.writeJson(std::cout, status);
    } else {
        report.writeText(std::cout);
    }
    return status;
}

int sheet(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        return usage("sheet takes PATH and OUT.png");
    }
    // SDL_ttf has to be running before the ContactSheet below can open a font.
    if (!TTF_Init()) {
        return fail(std::string("cannot start the font renderer: ") + SDL_GetError(), 1);
    }
    // Fixed before the skin is loaded, so the picture lands relative to the starting folder even
    // if the working directory changes later.
    const std::string out = std::filesystem::absolute(args[1]).string();
    SkinSource source;
    LoadedSkin skin;
    int findings = 0;
    if (!loadSkin(args[0], source, skin, findings)) {
        return SkinCheck::UNREADABLE;
    }
    ContactSheet contact;
    if (!contact.hasFont()) {
        std::fprintf(stderr, "nalvu-skin: no font found (DejaVuSans.ttf or FreeSans.ttf): the sheet has no labels\n");
    }
    // Totals the frames over all States for the title: States of 3 and 4 frames give "2 States, 7
    // frames".
    size_t frames = 0;
    for (const auto& state : skin.states) {
        frames += state->frames.size();
    }
    SdlSurfacePtr picture = contact.draw(skin, source.name + ": " + std::to_string(skin.states.size()) + " States, " +
                                                   std::to_string(frames) + " frames");
    // A null picture stops the test before anything is saved; both failures end with SDL's error
    // text.
    if (!picture || !IMG_SavePNG(picture.get(), out.c_str())) {
        return fail("cannot write " + args[1] + ": " + SDL_GetError(), 1);
    }
    // These counts come from the sheet as drawn, while the title's come from the skin as loaded.
    std::printf("%s: %zu States, %zu frames, %dx%d pixels\n", args[1].c_str(), contact.statesShown,
                contact.cells.size(), picture->w, picture->h);
    mentionFindings(findings, args[0]);
    return 0;
}

int preview(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        return usage("preview takes one PATH");
    }
    SkinSource source;
    LoadedSkin skin;
    int findings = 0;
    if (!loadSkin(args[0], source, skin, findings)) {
        return SkinCheck::UNREADABLE;
    }
    // Said before the window opens, because run() holds the command until the preview ends.
    mentionFindings(findings, args[0]);
    if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) || !TTF_Init()) {
        return fail(std::string("cannot open a window: ") + SDL_GetError(), 1);
    }
    int status = 0;
    {
        // The inner block destroys the preview before TTF_Quit() and SDL_Quit(); without it, the
        // window and what it holds would outlive the libraries. The skin is moved in, so `skin`
        // must not be used afterwards.
        SkinPreview window(std::move(skin), source.name);
        if (window.open()) {
            window.run();
        } else {
            status = fail(std::string("cannot open a window: ") + SDL_GetError(), 1);
        }
    }
    TTF_Quit();
    SDL_Quit();
    return status;
}

int exportSkin(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        return usage("export takes BUILTIN and DIR");
    }
    const BuiltinSkin* builtin = findBuiltinSkin(args[0]);
    if (!builtin) {
        // Uses the usage status but lists the valid names instead of the whole help.
        return fail(args[0] + " is not a built-in skin: " + builtinNames(" or "), USAGE_ERROR);
    }
    SkinExport writer;
    if (!writer.run(*builtin, args[1])) {
        return fail(writer.problem, 1);
    }
    std::string folder = args[1];
    // Only the message needs this: "pets/Foo//" becomes "pets/Foo", so it reads "pets/Foo.nvk and
    // pets/Foo/". The size test keeps a lone "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    std::printf("%s.nvk and %s/: %d files of the built-in %s\n", folder.c_str(), folder.c_str(), writer.filesWritten,
                builtin->name);
    return 0;
}

int install(const std::vector<std::string>& args)
{
    bool force = false;
    std::string path;
    for (const std::string& arg : args) {
        if (arg == "--force") {
            force = true;
        } else if (path.empty()) {
            path = arg;
        } else {
            return usage("install takes one PATH");
        }
    }
    if (path.empty()) {
        return usage("install needs a PATH");
    }
    // An empty answer means no foreign pet; otherwise the text describes it for the message. This
    // comes before the installer and ignores `force`, so --force does not get past it.
    const std::string foreign = PetImport::foreignPetAt(path);
    if (!foreign.empty()) {
        return fail(path + " is " + foreign + ", not a Nalvu skin: use `nalvu-skin import " + path +
                        " --install`, which makes a skin of it and installs that",
                    SkinInstaller::REFUSED);
    }
    return SkinInstaller().install(path, force, std::cout, std::cerr);
}

int importPet(const std::vector<std::string>& args)
{
    PetImport pet;
    // PetImport reads its own options; an empty string means they were accepted and run() may
    // follow.
    const std::string problem = pet.parse(args);
    if (!problem.empty()) {
        return usage(problem.c_str());
    }
    return pet.run(std::cout, std::cerr);
}

int removeSkin(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        return usage("remove takes one NAME");
    }
    return SkinInstaller().remove(args[0], std::cout, std::cerr);
}

int listSkins(const std::vector<std::string>& args)
{
    if (!args.empty()) {
        return usage("list takes nothing more");
    }
    return SkinInstaller().list(std::cout);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        return usage("no command given");
    }
    const std::string command = argv[1];
    // The argc test above must come first: with no command, argv + 2 would lie beyond argv + argc.
    // For "check --json Foo", args holds "--json" and "Foo"; for a bare "list" it is empty.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "check") {
        return check(args);
    }
    if (command == "sheet") {
        return sheet(args);
    }
    if (command == "preview") {
        return preview(args);
    }
    if (command == "export") {
        return exportSkin(args);
    }
    if (command == "install") {
        return install(args);
    }
    if (command == "import") {
        return importPet(args);
    }
    if (command == "remove") {
        return removeSkin(args);
    }
    if (command == "list") {
        return listSkins(args);
    }
    if (command == "help" || command == "--help" || command == "-h") {
        return usage();
    }
    if (command == "--version") {
        std::printf("nalvu-skin %s\n", NALVU_VERSION);
        return 0;
    }
    // The joined string is a temporary that lives until usage() has returned, so its c_str() is
    // valid throughout the call.
    return usage(("unknown command " + command).c_str());
}
