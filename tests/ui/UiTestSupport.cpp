/*
 * Supplies what the toolkit's tests share: SDL_ttf running for the whole test program, surfaces
 * with known pixels, a font-free surrounding, an item that logs its calls, and an independent way
 * to find DejaVuSans.ttf. The text engine is registered during static initialisation, so linking
 * this code in is enough and tests need no call of their own.
 */
#include "UiTestSupport.h"

#include "ui/SystemFontDir.h"
#include "ui/WidgetSurface.h"

#include <SDL3_ttf/SDL_ttf.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

#include <filesystem>

namespace {

// SetUp runs once before the first test and TearDown once after the last. GoogleTest owns the
// registered object and deletes it, so nothing here may do so.
class TextEngine : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(TTF_Init()) << SDL_GetError(); }
    void TearDown() override { TTF_Quit(); }
};

::testing::Environment* const textEngine = ::testing::AddGlobalTestEnvironment(new TextEngine);

} // namespace

// Some tests ask SDL for surfaces far too large to exist and expect the
// allocation to fail with a null result, as it does without the sanitizer.
extern "C" const char* __asan_default_options()
{
    // AddressSanitizer looks this function up by name at startup, hence the C linkage.
    return "allocator_may_return_null=1";
}

// The caller owns the surface and must destroy it. The casts keep the low 8 bits, so coordinates
// repeat from 256 on: x = 256 reads as 0.
SDL_Surface* makeCoordinateSurface(int w, int h)
{
    SDL_Surface* s = createWidgetSurface(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            SDL_WriteSurfacePixel(s, x, y, static_cast<Uint8>(x), static_cast<Uint8>(y), 7, 255);
        }
    }
    return s;
}

NoFonts::NoFonts() : available(true)
{
    namespace fs = std::filesystem;
    disableSystemFontLookup(true);
    // Turning the lookup off does not affect these two folders, so they are searched for each name
    // the widgets may ask for. A new candidate font has to be added here as well.
    for (const char* dir : {"C:/windows/fonts/", "/usr/share/fonts/TTF/"}) {
        for (const char* name : {"DejaVuSans.ttf", "ariblk.ttf", "FreeSans.ttf", "arial.ttf"}) {
            if (fs::exists(std::string(dir) + name)) {
                available = false;
            }
        }
    }
}

NoFonts::~NoFonts()
{
    // This turns the lookup on whatever its earlier state, so two overlapping NoFonts objects
    // would end the effect with the first one destroyed.
    disableSystemFontLookup(false);
}

// The item keeps ownership of its surface and frees it in the destructor. The log belongs to the
// test and must outlive the item, whose destructor still writes to it.
RecordingItem::RecordingItem(const std::string& n, SDL_Rect r, std::vector<std::string>* l, bool t)
    : Item(r), name(n), log(l), takes(t), own(makeCoordinateSurface(r.w, r.h))
{
    setSurface(own);
}

RecordingItem::~RecordingItem()
{
    SDL_DestroySurface(own);
    log->push_back(name + " destroyed");
}

bool RecordingItem::mouseDown(int x, int y)
{
    // An item named "a" pressed at 3, 4 logs "a down 3,4". The fixed answer lets a test choose an
    // item that takes presses or one that declines them.
    log->push_back(name + " down " + std::to_string(x) + "," + std::to_string(y));
    return takes;
}

void RecordingItem::mouseUp(int x, int y)
{
    log->push_back(name + " up " + std::to_string(x) + "," + std::to_string(y));
}

void RecordingItem::mouseMove(int x, int y)
{
    log->push_back(name + " move " + std::to_string(x) + "," + std::to_string(y));
}

void RecordingItem::mouseButtonDown(int x, int y, int button)
{
    log->push_back(name + " buttondown " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(button));
}

void RecordingItem::mouseButtonUp(int x, int y, int button)
{
    log->push_back(name + " buttonup " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(button));
}

const char* const NO_DEJAVU = "DejaVuSans.ttf is not installed: scripts/install-deps installs fonts-dejavu-core";

std::string dejaVuSansPath()
{
#ifdef _WIN32
    const std::string path = systemFontPath("DejaVuSans.ttf");
    return std::filesystem::exists(path) ? path : std::string();
#else
    std::string path;
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
    if (config && pattern && FcConfigSubstitute(config, pattern, FcMatchPattern)) {
        // Both substitutions have to be done before FcFontMatch, which expects a completed
        // pattern.
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcChar8* file = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            // The file name belongs to the match, so it is copied before the match is destroyed.
            path = reinterpret_cast<const char*>(file);
        }
        if (match) {
            FcPatternDestroy(match);
        }
    }
    if (pattern) {
        FcPatternDestroy(pattern);
    }
    if (config) {
        FcConfigDestroy(config);
    }
    // fontconfig always answers with some font: only that file will do.
    return std::filesystem::path(path).filename() == "DejaVuSans.ttf" ? path : std::string();
#endif
}

// Zero or a negative n gives an empty list.
std::vector<std::string> skinNames(int n)
{
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) {
        v.push_back("Skini " + std::to_string(i));
    }
    return v;
}
