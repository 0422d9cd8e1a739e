/*
 * Turns an XML sprite-sheet pet into the pictures, States and sounds of a SkinDraft.
 * SheetPetImport::isPet peeks at the start of a file for the root element; SheetPetImport::read
 * loads and parses the whole file and hands the tree to a Reader. The Reader decodes the sheet,
 * flattens each animation into a list of tiles, gives out States and attaches sounds, in that
 * order, because each step uses what the one before stored. An error that stops the import goes
 * into `problem` with a false return, while anything bent or dropped is noted in the draft's
 * `approximated` and `leftOut` lists.
 */
#include "SheetPetImport.h"

#include "Base64.h"
#include "Mp3Decoder.h"

#include <SDL3/SDL.h>

#include "XmlTree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using XMLElement = XmlTree::Node;

// A sheet larger than this is no pet's (public ones are under 1000 pixels
// a side); its pixels would take gigabytes.
constexpr int MAX_SHEET_SIDE = 8192;
// Limits tilesx times tilesy, which also keeps the product tilesX * tilesY well within an int.
constexpr int MAX_TILES = 10000;
// Public pets have 8 to 54 animations; each becomes a State or two.
constexpr size_t MAX_ANIMATIONS = 1000;
// An animation's frames after its repeats are unrolled; Nalvu loops every
// State anyway, so more repeats add nothing.
constexpr size_t MAX_SEQUENCE = 240;
// Repeats come on top of the first play, so the looped frames appear at most four times in a row.
constexpr int MAX_REPEATS = 3;
// Milliseconds a frame, when the start gives no positive interval.
constexpr int DEFAULT_INTERVAL = 200;
// Besides keeping frames visible, the lower bound keeps the interval above zero, and speeds are
// divided by it.
constexpr int MIN_INTERVAL = 20;
constexpr int MAX_INTERVAL = 5000;
// In pixels per step: the least speed of fast_left and fast_right, and the speed of a pet that has
// to slide without a walk.
constexpr int32_t MIN_RUN_STEP = 3;

// A null parent gives null, so lookups of optional elements can be chained without a test at each
// level.
const XMLElement* child(const XMLElement* parent, const char* name)
{
    return parent ? parent->child(name) : nullptr;
}

// A missing parent gives an empty list, so a loop over an optional section simply runs zero times.
std::vector<const XMLElement*> children(const XMLElement* parent, const char* name)
{
    return parent ? parent->all(name) : std::vector<const XMLElement*>();
}

// Text of nothing but blanks becomes "", so callers can test for a missing value with empty()
// alone.
std::string trimmed(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return "";
    }
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string textOf(const XMLElement* element)
{
    return element ? trimmed(element->text) : "";
}

// An attribute, or else a child element of that name.
std::string field(const XMLElement* element, const char* name)
{
    if (!element) {
        return "";
    }
    // An attribute that is present wins even when it is blank; the child element is then not
    // looked at.
    if (const std::string* attribute = element->attribute(name)) {
        return trimmed(*attribute);
    }
    return textOf(child(element, name));
}

// A plain number ("-2", "3.5"); false for an expression such as "random*10".
bool plainNumber(const std::string& text, double& value)
{
    // On an empty text strtod would stop at the terminator at once, and the check below would
    // accept it as 0. Returning early also leaves `value` untouched, so a caller's default
    // survives a missing field.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be used up, and "inf", "nan" or an overflow such as "1e999" is refused.
    // On these failures `value` has already been overwritten: "5*random" leaves 5 in it, so a
    // caller that goes on must set it again.
    return end && *end == '\0' && std::isfinite(value);
}

// One <animation>. readAnimation fills it in, except `states` and `used`, which mapStates sets
// while it gives out States.
struct Animation {
    int id = 0;
    std::string name;
    std::set<std::string> words; // the name's words, in lower case
    // Pixels moved per frame; a positive y goes down, as in a fall. It is 0 as well when the file
    // gives an expression, which is then kept in xText or yText.
    double x = 0;
    double y = 0;
    std::string xText; // as written, when it is an expression
    std::string yText;
    int interval = DEFAULT_INTERVAL;
    bool intervalVaries = false;
    // Tile numbers in playing order, with the repeats already written out.
    std::vector<int> tiles;
    std::string repeatText; // as written, when it is an expression
    // Ids from <border>, in file order; the fall's are tried in turn to find its landing.
    std::vector<int> borderNext;
    std::vector<std::string> states; // the States made from it
    // Set once the animation has its States or has been left out, so that the last pass of
    // mapStates does not handle it twice.
    bool used = false;

    bool has(const char* word) const { return words.count(word) > 0; }
    // Sideways movement only: an animation with both x and y set neither moves() nor is still().
    bool moves() const { return x != 0 && y == 0; }
    bool still() const { return x == 0 && y == 0; }
    // Art for one direction only.
    bool right() const { return has("right"); }
    // A name can hold both words, so code that needs art for one side only tests for the absence
    // of the other side too.
    bool left() const { return has("left"); }
};

// "Walk-Left 2" gives {"2", "left", "walk"}. The set drops order and duplicates, which lets names
// be compared whatever their punctuation.
std::set<std::string> wordsOf(const std::string& name)
{
    std::set<std::string> words;
    std::string word;
    // The added blank closes the last word, so no separate step is needed after the loop.
    for (char c : name + " ") {
        const unsigned char u = static_cast<unsigned char>(c);
        if (SDL_isalnum(u)) {
            word += static_cast<char>(SDL_tolower(u));
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    // "walkleft", "runright": the direction glued on.
    for (const std::string side : {"left", "right"}) {
        // Goes over a copy, so that words inserted during a pass are not split again in that pass.
        // "walkleft" stays in the set and gains "walk" and "left".
        for (const std::string& w : std::set<std::string>(words)) {
            if (w.size() > side.size() && w.compare(w.size() - side.size(), side.size(), side) == 0) {
                words.insert(side);
                words.insert(w.substr(0, w.size() - side.size()));
            }
        }
    }
    return words;
}

bool hasAny(const Animation& a, std::initializer_list<const char*> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* w) { return a.has(w); });
}

// Poses that need something Nalvu's dog does not have: walls, windows, the
// top of the screen, a way up or down.
const char* needsWhat(const Animation& a)
{
    // Falls and jumps may move vertically, since drop and jump are roles of their own. "jump up"
    // therefore passes, while "float up" is refused. The wall and window tests come without this
    // exception, so "wall jump" is refused.
    const bool fallsOrJumps = hasAny(a, {"fall", "falling", "drop", "jump", "jumping"});
    if (hasAny(a, {"climb", "wall", "ceiling", "vertical"})) {
        return "climbs walls or ceilings";
    }
    if (hasAny(a, {"window", "windows"})) {
        return "needs a window";
    }
    if (!fallsOrJumps && (hasAny(a, {"up", "down", "top", "bottom"}) || a.y != 0)) {
        return "moves up or down the screen";
    }
    // Null means that the animation fits; otherwise the text completes a sentence beginning with
    // "it".
    return nullptr;
}

// A State name from an animation name: lower-case letters, digits and "_".
std::string stateNameOf(const std::string& name)
{
    // Each run of other characters becomes one "_", with none at either end: "Walk (Left)!" gives
    // "walk_left". A name without ASCII letters or digits gives "", for which freeName makes up a
    // name.
    std::string out;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (SDL_isalnum(u) && u < 0x80) {
            out += static_cast<char>(SDL_tolower(u));
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    while (!out.empty() && out.back() == '_') {
        out.pop_back();
    }
    return out;
}

// Colour names a sheet's colour key is given by.
bool colourKey(const std::string& text, SDL_Color& colour)
{
    static const std::map<std::string, SDL_Color> names = {
        {"magenta", {255, 0, 255, 255}}, {"fuchsia", {255, 0, 255, 255}}, {"black", {0, 0, 0, 255}},
        {"white", {255, 255, 255, 255}}, {"red", {255, 0, 0, 255}},       {"lime", {0, 255, 0, 255}},
        {"green", {0, 128, 0, 255}},     {"blue", {0, 0, 255, 255}},      {"yellow", {255, 255, 0, 255}},
        {"cyan", {0, 255, 255, 255}},    {"aqua", {0, 255, 255, 255}},
    };
    std::string lower;
    for (char c : text) {
        lower += static_cast<char>(SDL_tolower(static_cast<unsigned char>(c)));
    }
    const auto known = names.find(lower);
    if (known != names.end()) {
        colour = known->second;
        return true;
    }
    // Takes exactly "#rrggbb". For "#ff8000" rgb is 0xff8000, and the shifts by 16 and 8 and the
    // casts to a byte give 255, 128 and 0. Other texts return false and leave `colour` as it was.
    if (lower.size() == 7 && lower[0] == '#' && lower.find_first_not_of("0123456789abcdef", 1) == std::string::npos) {
        const unsigned long rgb = std::strtoul(lower.c_str() + 1, nullptr, 16);
        colour = SDL_Color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
        return true;
    }
    return false;
}

// Needs a surface with four bytes a pixel in the order R, G, B, A. Only exact matches are cleared,
// so a shade one step off the key stays opaque. Rows are reached through `pitch`, since a row in
// memory may be longer than w * 4 bytes.
void makeKeyTransparent(SDL_Surface* rgba, SDL_Color key)
{
    for (int y = 0; y < rgba->h; ++y) {
        Uint8* row = static_cast<Uint8*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            Uint8* p = row + x * 4;
            if (p[0] == key.r && p[1] == key.g && p[2] == key.b) {
                p[3] = 0;
            }
        }
    }
}

// Converts pixels per animation frame into pixels per movement step. If STEP_PERIOD were 50 ms, a
// movement of -3 pixels every 100 ms would be 1.5 a step, rounded to 2. The sign is dropped, as
// callers set the direction, and the minimum of 1 keeps a slow mover from standing still.
int pixelsPerStep(double perFrame, int interval)
{
    const double perStep = std::fabs(perFrame) * static_cast<double>(Pet::STEP_PERIOD) / interval;
    return std::max(1, static_cast<int>(std::lround(perStep)));
}

// A stream prints 12.5 as "12.5%", where std::to_string would pad it with zeros.
std::string percent(double probability)
{
    std::ostringstream text;
    text << probability << "%";
    return text.str();
}

// Does one import. It keeps references to the caller's name, draft and result, which must outlive
// it. A failed read can already have left notes in the draft.
class Reader {
public:
    Reader(const std::string& shown, SkinDraft& draft, SheetPetImport& result)
        : shown(shown), draft(draft), result(result)
    {
    }

    bool read(const XMLElement* root);

private:
    const std::string& shown;
    SkinDraft& draft;
    SheetPetImport& result;
    // Holds only animations with frames. mapStates and readSounds keep pointers into this vector,
    // so it must not grow once they start.
    std::vector<Animation> animations;
    // The whole decoded picture, kept because picture() cuts tiles out of it on demand.
    SdlSurfacePtr sheet;
    int tilesX = 0;
    int tilesY = 0;
    // From tile number to index in draft.pictures, so a tile shown by several animations is cut
    // and stored once.
    std::map<int, int> pictureOfTile;
    // State names already taken, which freeName must not hand out again.
    std::set<std::string> names;

    // Returns false so that a caller can report and leave in one statement.
    bool fail(const std::string& why)
    {
        result.problem = shown + ": " + why;
        return false;
    }
    bool readSheet(const XMLElement* image);
    bool readAnimation(const XMLElement* element, Animation& animation);
    int picture(int tile);
    std::vector<SkinDraft::Pose> poses(const Animation& a);
    std::string freeName(const std::string& wanted, int id);
    Animation* find(const std::function<bool(const Animation&)>& test);
    void mapStates();
    void movingPair(const char* left, const char* right, Animation* art, Animation* rightArt, int32_t speed,
                    int interval);
    void readSounds(const XMLElement* sounds);
};

// Must succeed before any animation is read: it sets the grid that tile numbers are checked
// against and the tile size that picture() cuts with.
bool Reader::readSheet(const XMLElement* image)
{
    double tx = 0;
    double ty = 0;
    // The product is formed in doubles, so huge counts are refused here before the casts to int
    // below.
    if (!plainNumber(field(image, "tilesx"), tx) || !plainNumber(field(image, "tilesy"), ty) || tx < 1 || ty < 1 ||
        tx * ty > MAX_TILES || tx != std::floor(tx) || ty != std::floor(ty)) {
        return fail("its <image> must give tilesx and tilesy, whole numbers from 1 (at most " +
                    std::to_string(MAX_TILES) + " tiles)");
    }
    tilesX = static_cast<int>(tx);
    tilesY = static_cast<int>(ty);
    std::vector<uint8_t> png;
    if (!decodeBase64(textOf(child(image, "png")), png) || png.empty()) {
        return fail("its <image><png> holds no base64 picture");
    }
    std::string why;
    // The stream reads straight from `png` without copying it, so that buffer has to stay alive
    // and unchanged until the picture is decoded.
    SdlIOStreamPtr io(SDL_IOFromConstMem(png.data(), png.size()));
    sheet = SkinDraft::readPicture(io.get(), MAX_SHEET_SIDE, why);
    if (!sheet) {
        return fail("its sprite sheet " + why);
    }
    // A remainder would shift the cuts across the sheet. A sheet 128 pixels wide with 5 tiles a
    // row leaves 3 pixels over and is refused.
    if (sheet->w % tilesX != 0 || sheet->h % tilesY != 0) {
        return fail("its sprite sheet is " + std::to_string(sheet->w) + "x" + std::to_string(sheet->h) +
                    " pixels, which does not divide into the " + std::to_string(tilesX) + "x" + std::to_string(tilesY) +
                    " tiles it claims");
    }
    result.tileWidth = sheet->w / tilesX;
    result.tileHeight = sheet->h / tilesY;
    const std::string key = field(image, "transparency");
    SDL_Color colour{};
    // With no key, or the word "Transparent", the sheet keeps the alpha it came with.
    if (!key.empty() && key != "Transparent") {
        if (!colourKey(key, colour)) {
            // An unknown name: the corner of the sheet is background in every pet seen.
            SDL_ReadSurfacePixel(sheet.get(), 0, 0, &colour.r, &colour.g, &colour.b, &colour.a);
            draft.approximated.push_back("the colour key \"" + key +
                                         "\" is no colour name known here: the colour of the sheet's top-left "
                                         "pixel is made transparent instead");
        }
        // Done once on the whole sheet, before picture() copies anything, so each cut tile
        // inherits the cleared pixels.
        makeKeyTransparent(sheet.get(), colour);
    }
    return true;
}

// A bad id or tile number fails the whole import. A movement or repeat written as an expression
// does not: its text is kept for a note and a plain value takes its place.
bool Reader::readAnimation(const XMLElement* element, Animation& a)
{
    const std::string id = field(element, "id");
    double number = 0;
    if (!plainNumber(id, number)) {
        return fail("an <animation> has no id number");
    }
    a.id = static_cast<int>(number);
    a.name = field(element, "name");
    if (a.name.empty()) {
        a.name = "animation " + id;
    }
    a.words = wordsOf(a.name);
    const XMLElement* start = child(element, "start");
    const XMLElement* end = child(element, "end");
    const std::string xText = field(start, "x");
    const std::string yText = field(start, "y");
    if (!xText.empty() && !plainNumber(xText, a.x)) {
        a.xText = xText;
        // plainNumber may have stored the number an expression starts with, so it is put back to 0
        // and the animation counts as not moving along this axis.
        a.x = 0;
    }
    if (!yText.empty() && !plainNumber(yText, a.y)) {
        a.yText = yText;
        a.y = 0;
    }
    double startInterval = 0;
    double endInterval = 0;
    const bool hasStart = plainNumber(field(start, "interval"), startInterval) && startInterval > 0;
    const bool hasEnd = plainNumber(field(end, "interval"), endInterval) && endInterval > 0;
    // An end interval counts only beside a valid start. A start of 100 and an end of 300 average
    // to 200 ms for all frames; an end alone is ignored and the default used.
    double interval = hasStart ? startInterval : DEFAULT_INTERVAL;
    if (hasStart && hasEnd && endInterval != startInterval) {
        interval = (startInterval + endInterval) / 2;
        a.intervalVaries = true;
    }
    a.interval = std::clamp(static_cast<int>(std::lround(interval)), MIN_INTERVAL, MAX_INTERVAL);

    const XMLElement* sequence = child(element, "sequence");
    std::vector<int> frames;
    for (const XMLElement* frame : children(sequence, "frame")) {
        double tile = 0;
        // An empty <frame> fails here too, since plainNumber refuses empty text.
        if (!plainNumber(textOf(frame), tile) || tile < 0 || tile != std::floor(tile)) {
            return fail("animation \"" + a.name + "\" has a frame \"" + textOf(frame) + "\" that is no tile number");
        }
        // Tiles are numbered from 0, so a sheet of 4 by 3 has 0 to 11. Comparing as doubles comes
        // before the cast to int, which a huge number would not fit.
        if (tile >= static_cast<double>(tilesX) * tilesY) {
            return fail("animation \"" + a.name + "\" shows tile " + textOf(frame) + ", but the sheet has tiles 0 to " +
                        std::to_string(tilesX * tilesY - 1));
        }
        frames.push_back(static_cast<int>(tile));
    }
    // The sequence plays once, then again from `repeatfrom` `repeat` times.
    a.tiles = frames;
    double repeat = 0;
    double from = 0;
    const std::string repeatText = field(sequence, "repeat");
    if (!repeatText.empty() && !plainNumber(repeatText, repeat)) {
        a.repeatText = repeatText;
        // One repeat stands in for a count that cannot be worked out, so the looped part is shown
        // twice in all.
        repeat = 1;
    }
    // The result is ignored on purpose: without `repeatfrom` the value stays 0 and the whole
    // sequence loops.
    plainNumber(field(sequence, "repeatfrom"), from);
    const size_t loopStart = std::min(frames.size(), static_cast<size_t>(std::max(0.0, from)));
    // Frames 0 1 2 3 with repeatfrom 2 and repeat 1 become 0 1 2 3 2 3. A repeat of 10 is cut to
    // 3, and a loop start at or past the end adds nothing.
    const int repeats = std::clamp(static_cast<int>(repeat), 0, MAX_REPEATS);
    for (int r = 0; r < repeats && loopStart < frames.size(); ++r) {
        // MAX_SEQUENCE stops only the added repeats; a first pass longer than that is kept whole.
        for (size_t i = loopStart; i < frames.size() && a.tiles.size() < MAX_SEQUENCE; ++i) {
            a.tiles.push_back(frames[i]);
        }
    }
    // Entries that are not numbers are skipped without failing the import. The order matters,
    // because mapStates takes the first one that fits.
    for (const XMLElement* next : children(child(element, "border"), "next")) {
        double target = 0;
        if (plainNumber(textOf(next), target)) {
            a.borderNext.push_back(static_cast<int>(target));
        }
    }
    return true;
}

// Gives the index of a tile's picture in the draft, cutting it on first use. Tiles run row by row:
// on a sheet 4 tiles wide, tile 9 lies in column 1 of row 2.
int Reader::picture(int tile)
{
    const auto known = pictureOfTile.find(tile);
    if (known != pictureOfTile.end()) {
        return known->second;
    }
    const int w = result.tileWidth;
    const int h = result.tileHeight;
    SdlSurfacePtr cut(SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGBA32));
    if (cut) {
        SDL_Rect from{(tile % tilesX) * w, (tile / tilesX) * h, w, h};
        // Copies colour and alpha as they are. Blending onto the empty target would darken
        // half-transparent pixels.
        SDL_SetSurfaceBlendMode(sheet.get(), SDL_BLENDMODE_NONE);
        SDL_BlitSurface(sheet.get(), &from, cut.get(), nullptr);
    }
    draft.pictures.push_back(std::move(cut));
    const int index = static_cast<int>(draft.pictures.size()) - 1;
    pictureOfTile[tile] = index;
    return index;
}

// All frames of an animation share one interval; movingPair overwrites it where a pair plays at
// another speed.
std::vector<SkinDraft::Pose> Reader::poses(const Animation& a)
{
    std::vector<SkinDraft::Pose> list;
    for (int tile : a.tiles) {
        list.push_back(SkinDraft::Pose{picture(tile), a.interval});
    }
    return list;
}

// Keeps names unique and keeps ordinary animations away from the roles entered on cue. With id 7,
// "jump" becomes "jump_7" and an empty name "pose_7". A second "sit" with id 12 becomes "sit_12",
// or "sit_2", "sit_3" and so on if that is taken as well.
std::string Reader::freeName(const std::string& wanted, int id)
{
    static const std::set<std::string> roles = {"stay", "drop", "jump",       "jump_end",
                                                "flop", "hang", "fast_right", "fast_left"};
    std::string name = wanted.empty() ? "pose_" + std::to_string(id) : wanted;
    if (roles.count(name) || names.count(name)) {
        name += "_" + std::to_string(id);
    }
    for (int n = 2; names.count(name); ++n) {
        name = wanted + "_" + std::to_string(n);
    }
    names.insert(name);
    return name;
}

// Gives the first match in file order, or null. Animations that needsWhat refuses are passed over
// before the test runs, so they cannot be given a role through this search.
Animation* Reader::find(const std::function<bool(const Animation&)>& test)
{
    for (Animation& a : animations) {
        if (!needsWhat(a) && test(a)) {
            return &a;
        }
    }
    return nullptr;
}

// A State moving left and one moving right: from the pet's own drawing for
// each side where it has one, from the other side's mirrored otherwise.
// Art without a side faces left.
void Reader::movingPair(const char* left, const char* right, Animation* art, Animation* rightArt, int32_t speed,
                        int interval)
{
    // Reserves both names, so an animation handled later cannot get them. This matters for
    // walk_left and walk_right, which are not among freeName's roles.
    names.insert(left);
    names.insert(right);
    std::vector<SkinDraft::Pose> list = poses(*art);
    // The caller's interval replaces the animation's own, so the walk's frames can also serve for
    // running at a quicker pace.
    for (SkinDraft::Pose& pose : list) {
        pose.ms = interval;
    }
    // Each side has its own drawing, so nothing is mirrored. Left is the negative direction, and
    // each animation is recorded only with the State it is drawn for, so its sound goes to that
    // side alone.
    if (rightArt && rightArt != art) {
        draft.add(left, list, -speed);
        std::vector<SkinDraft::Pose> own = poses(*rightArt);
        for (SkinDraft::Pose& pose : own) {
            pose.ms = interval;
        }
        draft.add(right, own, speed);
        rightArt->states.push_back(right);
        art->states.push_back(left);
        return;
    }
    if (art->right() && !art->left()) {
        // Only the right side is drawn: the left one is its mirror.
        SkinDraft::DraftState& drawn = draft.add(right, list, speed);
        draft.addMirror(drawn, left);
    } else {
        draft.addMirror(draft.add(left, list, -speed), right);
    }
    art->states.push_back(left);
    art->states.push_back(right);
}

// Picks an animation for each role first, then adds the role States, the walking and running pairs
// and the remaining animations, and writes the notes last. One animation may serve several roles.
// Each State made from an animation is recorded in its `states`, which is how readSounds finds it.
void Reader::mapStates()
{
    // The fall, and what it lands in.
    Animation* fall = find([](const Animation& a) { return hasAny(a, {"fall", "falling", "drop"}); });
    if (!fall) {
        fall = find([](const Animation& a) { return a.y > 0; });
    }
    Animation* walk = find([](const Animation& a) { return a.moves() && hasAny(a, {"walk", "walking"}); });
    Animation* run = find([&](const Animation& a) {
        return &a != walk && a.moves() && hasAny(a, {"run", "running", "dash", "gallop", "sprint", "fast"});
    });
    // Without names, the slowest mover walks and the fastest runs.
    for (Animation& a : animations) {
        if (needsWhat(a) || !a.moves() || &a == walk || &a == run) {
            continue;
        }
        const double speed = std::fabs(a.x) / a.interval;
        // Compares pixels per millisecond. If no walk was found by name, the first mover not named
        // as a run takes it; the first one after that which beats the walk's speed becomes the
        // run. A walk of 2 pixels at 200 ms is 0.01, so 6 pixels at 100 ms, 0.06, would run.
        if (!walk && !hasAny(a, {"run", "running"})) {
            walk = &a;
        } else if (!run && walk && speed > std::fabs(walk->x) / walk->interval) {
            run = &a;
        }
    }
    Animation* stand = find([](const Animation& a) {
        return a.still() && hasAny(a, {"stand", "standing", "idle", "stay", "wait", "still"});
    });
    // Without a telling name, the first still animation other than the fall is used for standing.
    if (!stand) {
        stand = find([&](const Animation& a) { return a.still() && &a != fall && !a.tiles.empty(); });
    }
    Animation* drag = find([](const Animation& a) { return hasAny(a, {"drag", "dragged", "hang", "hold", "held"}); });
    Animation* jump = find([](const Animation& a) { return hasAny(a, {"jump", "jumping"}); });
    Animation* land = nullptr;
    if (fall) {
        // The border targets are tried in the order given. With targets 9 and 4, where 9 moves and
        // 4 is still, 4 is the landing.
        for (int id : fall->borderNext) {
            land = find([&](const Animation& a) { return a.id == id && &a != fall && a.still(); });
            if (land) {
                break;
            }
        }
    }
    if (!land) {
        land = find([](const Animation& a) { return a.still() && hasAny(a, {"land", "landing", "bounce"}); });
    }
    // Never null, and its frame list is never empty, because read() keeps only animations with
    // frames and fails if none is left.
    Animation* base = stand ? stand : walk ? walk : &animations.front();
    // This one picture stands in wherever a role has no art of its own.
    const int standPicture = picture(base->tiles.front());

    // The States with a role come first; the dog's icon is stay's first frame.
    draft.add("stay", stand ? poses(*stand) : std::vector<SkinDraft::Pose>{{standPicture, 1000}});
    names.insert("stay");
    if (stand) {
        stand->states.push_back("stay");
    } else {
        draft.approximated.push_back("the pet has no standing animation: it stands in the first frame of \"" +
                                     base->name + "\"");
    }
    int32_t dropStep = SkinDraft::DROP_STEP;
    if (fall) {
        fall->states.push_back("drop");
        if (fall->y > 0) {
            // The fall's own speed is kept within 4 to 20 pixels a step: a result of 2 is raised
            // to 4 and one of 30 cut to 20.
            dropStep = std::clamp(pixelsPerStep(fall->y, fall->interval), 4, 20);
        }
    } else {
        draft.approximated.push_back("the pet has no falling animation: it falls standing");
    }
    const std::vector<SkinDraft::Pose> falling =
        fall ? poses(*fall) : std::vector<SkinDraft::Pose>{{standPicture, 100}};
    draft.add("drop", falling, 0, dropStep);
    names.insert("drop");
    if (land) {
        land->states.push_back("flop");
        draft.add("flop", poses(*land), 0, 0, standPicture);
        draft.approximated.push_back("landing (\"" + land->name +
                                     "\") plays once, then the pet stands until its next behaviour");
    } else {
        draft.add("flop", {{standPicture, 1000}});
    }
    names.insert("flop");
    if (jump) {
        jump->states.push_back("jump");
    }
    draft.add("jump", jump ? poses(*jump) : std::vector<SkinDraft::Pose>{{standPicture, 100}}, 0, SkinDraft::JUMP_STEP);
    // Shows the fall's frames, but is not recorded in the fall's `states`, so the sound of the
    // fall is not attached to it.
    draft.add("jump_end", falling, 0, SkinDraft::JUMP_END_STEP);
    names.insert("jump");
    names.insert("jump_end");
    if (drag) {
        drag->states.push_back("hang");
    }
    draft.add("hang", drag ? poses(*drag) : std::vector<SkinDraft::Pose>{{standPicture, 1000}});
    names.insert("hang");
    if (!drag) {
        draft.approximated.push_back("the pet has no animation for being dragged: it stands while carried");
    }

    // Walking and running, each way.
    const auto ownRight = [&](Animation* art) -> Animation* {
        // Finds the right-hand partner of art drawn facing left by comparing word sets without the
        // side. "walk left" and "Right Walk" both come down to {"walk"} and match; "run right"
        // does not. Art that is not marked left has no partner here.
        if (!art || !art->left()) {
            return nullptr;
        }
        std::set<std::string> base = art->words;
        base.erase("left");
        return find([&](const Animation& a) {
            std::set<std::string> other = a.words;
            other.erase("right");
            return &a != art && a.right() && other == base;
        });
    };
    if (walk) {
        if (walk->right() && !walk->left()) {
            // Prefer the left drawing as the base when there is one.
            Animation* left = find([&](const Animation& a) {
                std::set<std::string> w = a.words;
                w.erase("left");
                std::set<std::string> r = walk->words;
                r.erase("right");
                return a.left() && w == r;
            });
            // Pairing starts from the left drawing, since ownRight looks only from left to right.
            // With no left drawing, movingPair mirrors the right one.
            walk = left ? left : walk;
        }
        const int32_t step = pixelsPerStep(walk->x, walk->interval);
        movingPair("walk_left", "walk_right", walk, ownRight(walk), step, walk->interval);
        Animation* fast = run ? run : walk;
        // Running must be visibly faster than walking: at least one pixel a step more, and never
        // under MIN_RUN_STEP. A pet without a run whose walk makes 4 a step runs at 5.
        const int32_t fastStep = std::max(pixelsPerStep(fast->x, fast->interval), std::max(step + 1, MIN_RUN_STEP));
        // A borrowed walk plays twice as fast, within the lower limit: 200 ms becomes 100, and 30
        // becomes 20 rather than 15.
        const int fastInterval = run ? run->interval : std::max(MIN_INTERVAL, walk->interval / 2);
        movingPair("fast_left", "fast_right", fast, ownRight(fast), fastStep, fastInterval);
        if (!run) {
            draft.approximated.push_back("the pet has no running animation: it runs with its walk, faster");
        }
        if (walk->right() || walk->left()) {
            Animation* other = ownRight(walk);
            if (other) {
                other->used = true;
            }
        }
    } else {
        draft.approximated.push_back("the pet has no walking animation: it slides standing when it runs away");
        // Even a pet without a walk needs both fast States, as they are roles. No walk States are
        // made in this case.
        const std::vector<SkinDraft::Pose> still{{standPicture, 200}};
        draft.addMirror(draft.add("fast_left", still, -MIN_RUN_STEP), "fast_right");
        names.insert("fast_left");
        names.insert("fast_right");
    }
    // A right-hand partner is marked as well; otherwise the loop below would make a second pair
    // from it.
    for (Animation* a : {fall, stand, land, jump, drag, walk, run}) {
        if (a) {
            a->used = true;
            if (Animation* right = ownRight(a)) {
                right->used = true;
            }
        }
    }

    // Every other animation that fits: a still pose, or one that moves
    // sideways, both ways.
    for (Animation& a : animations) {
        if (a.used || a.tiles.empty()) {
            continue;
        }
        if (const char* why = needsWhat(a)) {
            draft.leftOut.push_back("\"" + a.name + "\": it " + why);
            a.used = true;
            continue;
        }
        // Marked before the States are made; the partner found further down is marked too, so
        // whichever of the two comes later in the file is skipped.
        a.used = true;
        if (a.still()) {
            const std::string name = freeName(stateNameOf(a.name), a.id);
            draft.add(name, poses(a));
            a.states.push_back(name);
            continue;
        }
        std::set<std::string> words = a.words;
        words.erase("left");
        words.erase("right");
        std::string base;
        for (const std::string& w : words) {
            base += (base.empty() ? "" : "_") + w;
        }
        // Keep the name's own word order where it can.
        std::string own = stateNameOf(a.name);
        // Takes the side off the end, trying the forms with "_" first so that none is left
        // dangling: "big_dog_left" gives "big_dog" and "runleft" gives "run". A name that is
        // nothing but a side is kept whole, since at > 0 fails.
        for (const char* side : {"_left", "_right", "left", "right"}) {
            const size_t at = own.rfind(side);
            if (at != std::string::npos && at + std::string(side).size() == own.size() && at > 0) {
                own = own.substr(0, at);
                break;
            }
        }
        base = own.empty() ? base : own;
        Animation* right = ownRight(&a);
        if (right) {
            right->used = true;
        }
        // The side goes back on before the name is checked, so a clash adds the id at the very
        // end, as in "trot_left_5".
        const std::string left = freeName(base + "_left", a.id);
        const std::string rightName = freeName(base + "_right", a.id);
        movingPair(left.c_str(), rightName.c_str(), &a, right, pixelsPerStep(a.x, a.interval), a.interval);
    }
    // The note on an expression is written for any animation that has one; the other two only when
    // the animation became a State, since otherwise they would describe something absent from the
    // skin.
    for (const Animation& a : animations) {
        if (!a.xText.empty() || !a.yText.empty()) {
            draft.approximated.push_back("\"" + a.name + "\" moves by the expression \"" +
                                         (a.xText.empty() ? a.yText : a.xText) +
                                         "\", which Nalvu cannot work out: it keeps still that way");
        }
        if (!a.repeatText.empty() && !a.states.empty()) {
            draft.approximated.push_back("\"" + a.name + "\" repeats \"" + a.repeatText +
                                         "\" times: it plays its loop once, and Nalvu repeats the whole");
        }
        if (a.intervalVaries && !a.states.empty()) {
            draft.approximated.push_back("\"" + a.name + "\" changes its speed as it plays: it keeps the average, " +
                                         std::to_string(a.interval) + " ms a frame");
        }
    }
}

// Must run after mapStates, because it reaches the draft's States through the names recorded in
// each animation. A sound that cannot be used is noted and skipped, and the import goes on.
void Reader::readSounds(const XMLElement* sounds)
{
    std::map<int, Animation*> byId;
    for (Animation& a : animations) {
        // If two animations share an id, the later one receives the sounds.
        byId[a.id] = &a;
    }
    for (const XMLElement* sound : children(sounds, "sound")) {
        // Counts every <sound> in the file, those left out below included.
        ++result.soundCount;
        double id = -1;
        plainNumber(field(sound, "animationid"), id);
        const auto owner = byId.find(static_cast<int>(id));
        if (owner == byId.end() || owner->second->states.empty()) {
            draft.leftOut.push_back(owner == byId.end()
                                        ? "a sound of animation " + field(sound, "animationid") + ", which it lacks"
                                        : "the sound of \"" + owner->second->name + "\", which has no State here");
            continue;
        }
        const Animation& a = *owner->second;
        std::vector<uint8_t> bytes;
        if (!decodeBase64(textOf(child(sound, "base64")), bytes) || bytes.empty()) {
            draft.leftOut.push_back("the sound of \"" + a.name + "\": its base64 data cannot be read");
            continue;
        }
        std::vector<uint8_t> wav;
        // A WAV file has "RIFF" in bytes 0 to 3 and "WAVE" in bytes 8 to 11, with a size in
        // between, so at least 12 bytes are needed. Such data is taken as it is; only MP3 is
        // decoded.
        if (bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
            std::equal(bytes.begin() + 8, bytes.begin() + 12, "WAVE")) {
            wav = bytes;
        } else if (Mp3Decoder::looksLikeMp3(bytes)) {
            Mp3Decoder decoder;
            if (!Mp3Decoder::available()) {
                draft.leftOut.push_back("the sound of \"" + a.name +
                                        "\": it is MP3, and this nalvu-skin has no MP3 "
                                        "decoder");
                continue;
            }
            if (!decoder.toWav(bytes, wav)) {
                draft.leftOut.push_back("the sound of \"" + a.name + "\": " + decoder.problem);
                continue;
            }
            if (decoder.cut) {
                draft.approximated.push_back("the sound of \"" + a.name + "\" is cut after " +
                                             std::to_string(static_cast<int>(Mp3Decoder::MAX_SECONDS)) + " s");
            }
        } else {
            draft.leftOut.push_back("the sound of \"" + a.name + "\": it is neither MP3 nor WAV");
            continue;
        }
        const std::string loop = field(sound, "loop");
        double loops = 0;
        // "true" or any number above 0 makes the sound loop; "0", a missing value or other text
        // does not.
        const bool looping = loop == "true" || (plainNumber(loop, loops) && loops > 0);
        // One sound may reach several States: that of an unsided walk goes to walk_left and
        // walk_right, and to the fast pair too if there is no run. A later sound for the same
        // animation replaces an earlier one.
        for (SkinDraft::DraftState& state : draft.states) {
            if (std::find(a.states.begin(), a.states.end(), state.name) != a.states.end()) {
                state.sound = wav;
                state.loop = looping;
            }
        }
        // Starts at 100, so a sound without a probability gets no note.
        double probability = 100;
        if (plainNumber(field(sound, "probability"), probability) && probability < 100) {
            draft.approximated.push_back("the sound of \"" + a.name + "\" plays every time, not " +
                                         percent(probability) + " of the time");
        }
    }
}

// Runs the steps in the order they depend on each other and stops at the first that fails. Once
// the States are mapped nothing fails any more; what is left can only add notes.
bool Reader::read(const XMLElement* root)
{
    const XMLElement* header = child(root, "header");
    result.petName = field(header, "petname");
    if (result.petName.empty()) {
        result.petName = field(header, "title");
    }
    const XMLElement* image = child(root, "image");
    const XMLElement* list = child(root, "animations");
    if (!image || !list) {
        return fail(std::string("it is not an XML sprite-sheet pet: its <animations> has no ") +
                    (!image ? "<image> sprite sheet" : "<animations> list"));
    }
    if (!readSheet(image)) {
        return false;
    }
    const std::vector<const XMLElement*> elements = children(list, "animation");
    if (elements.size() > MAX_ANIMATIONS) {
        return fail("it has " + std::to_string(elements.size()) + " animations, more than the " +
                    std::to_string(MAX_ANIMATIONS) + " a pet can have here");
    }
    for (const XMLElement* element : elements) {
        Animation a;
        if (!readAnimation(element, a)) {
            return false;
        }
        // Dropping animations without frames here lets mapStates take a first frame without
        // checking. They still count in animationCount, which is the number in the file.
        if (!a.tiles.empty()) {
            animations.push_back(std::move(a));
        }
    }
    result.animationCount = static_cast<int>(elements.size());
    if (animations.empty()) {
        return fail("it has no animation with frames");
    }
    mapStates();
    readSounds(child(root, "sounds"));
    if (!children(child(root, "spawns"), "spawn").empty()) {
        draft.leftOut.push_back("spawn rules: Nalvu's dog always falls in from the middle of the screen");
    }
    if (child(root, "childs") && !child(root, "childs")->children.empty()) {
        draft.leftOut.push_back("extra sprites that animations spawn (childs)");
    }
    draft.leftOut.push_back("the order of animations (next, border, gravity): Nalvu picks a behaviour at random "
                            "every 5 seconds");
    return true;
}

} // namespace

// A quick test on the first 4096 bytes, without parsing. A file that cannot be opened reads as
// empty and gives false.
bool SheetPetImport::isPet(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string head(4096, '\0');
    in.read(&head[0], static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer makes read() report failure, but gcount() still tells how
    // many bytes arrived, and the rest is cut off.
    head.resize(static_cast<size_t>(in.gcount()));
    // An XML text starts with markup, after a byte order mark and blanks;
    // its first element that is not a declaration, comment or doctype is
    // the root.
    size_t at = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    at = head.find_first_not_of(" \t\r\n", at);
    if (at == std::string::npos || head[at] != '<') {
        return false;
    }
    while ((at = head.find('<', at)) != std::string::npos) {
        if (at + 1 < head.size() && (head[at + 1] == '?' || head[at + 1] == '!')) {
            // Moves past this "<" so that the next search finds a later one. In "<?xml
            // version='1.0'?><animations>" the first is skipped and the second gives the name.
            ++at;
            continue;
        }
        size_t end = head.find_first_of(" \t\r\n>/", at + 1);
        std::string name = head.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        // A namespace prefix is dropped, so "p:animations" counts as "animations". The first real
        // element decides; the search does not go deeper.
        const size_t colon = name.find(':');
        if (colon != std::string::npos) {
            name = name.substr(colon + 1);
        }
        return name == "animations";
    }
    return false;
}

bool SheetPetImport::read(const fs::path& file, const std::string& shown, SkinDraft& draft)
{
    if (!XmlTree::available()) {
        problem = shown + ": this nalvu-skin reads no XML sprite-sheet pets (it was built without an XML reader)";
        return false;
    }
    std::error_code ec;
    const uintmax_t size = fs::file_size(file, ec);
    // Checked before the buffer is allocated, so an oversized file is refused without using that
    // much memory. The message gives whole megabytes, rounded down.
    if (ec || size > MAX_FILE_BYTES) {
        problem = shown + (ec ? ": cannot be read: " + ec.message()
                              : ": too large for a pet (" + std::to_string(size >> 20) + " MB)");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    // Anything short of the size measured above counts as a failure, so a file that shrank in the
    // meantime is not parsed half-read.
    if (!in.read(&text[0], static_cast<std::streamsize>(size))) {
        problem = shown + ": cannot be read";
        return false;
    }
    XmlTree document;
    if (!document.parse(text)) {
        problem = shown + ":" + std::to_string(document.line) + ": not well-formed XML (" + document.problem + ")";
        return false;
    }
    const XMLElement* root = document.root.get();
    // Any well-formed XML gets this far, so the root is tested again here, whether or not isPet
    // was asked first.
    if (root->name != "animations") {
        problem =
            shown + ": it is not an XML sprite-sheet pet: its root element is <" + root->name + ">, not <animations>";
        return false;
    }
    // The Reader works on plain pointers into `document`, which therefore has to live until this
    // call returns.
    return Reader(shown, draft, *this).read(root);
}
