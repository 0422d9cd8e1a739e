// nalvu_menushot [output folder]
// Builds the settings menu without a window, shows the standing dog of the
// built-in Tavallinen skin in its preview, and writes the menu's surface to
// <folder>/menu.png and, with the skin list opened, <folder>/menu-popup.png
// (the folder defaults to "docs").

#include "menu/DlgMainMenu.h"
#include "skin/BuiltinSkins.h"
#include "ui/WidgetSurface.h"

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The first "paikka" frame of Tavallinen in the widgets' format, or null
// when it cannot be decoded.
SDL_Surface* standingDog()
{
    const AssetList& frames = builtinSkins[0].frameLists[lookupImageIndex("paikka")];
    if (frames.count == 0 || !frames.items[0].data) {
        return nullptr;
    }
    SDL_IOStream* stream = SDL_IOFromConstMem(frames.items[0].data, frames.items[0].size);
    SDL_Surface* decoded = stream ? IMG_Load_IO(stream, true) : nullptr;
    if (!decoded) {
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurface(decoded, widgetPixelFormat());
    SDL_DestroySurface(decoded);
    return converted;
}

bool save(SDL_Surface* surface, const fs::path& path)
{
    if (!surface || !IMG_SavePNG(surface, path.string().c_str())) {
        std::fprintf(stderr, "could not write %s: %s\n", path.string().c_str(), SDL_GetError());
        return false;
    }
    std::printf("wrote %s\n", path.string().c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path out = argc > 1 ? argv[1] : "docs";
    std::error_code ec;
    fs::create_directories(out, ec);

    // A first start: the settings live in a throw-away folder, so the
    // picture shows the defaults and the user's own file is left alone.
    std::string home = (fs::temp_directory_path() / "nalvu-menushot-XXXXXX").string();
    if (!mkdtemp(&home[0])) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("XDG_DATA_HOME", home.c_str(), 1);

    if (!SDL_Init(0) || !TTF_Init()) {
        std::fprintf(stderr, "SDL start failed: %s\n", SDL_GetError());
        return 1;
    }

    bool ok = true;
    {
        DlgMainMenu menu;
        SDL_Surface* dog = standingDog();
        if (dog) {
            menu.setPreview(dog);
        } else {
            std::printf("no built-in frames in this build: the preview stays empty\n");
        }

        ok = save(menu.render(), out / "menu.png") && ok;
        // Press and release on the skin list open its pop-up.
        menu.mouseDown(100, 116);
        menu.mouseUp(100, 116);
        ok = save(menu.render(), out / "menu-popup.png") && ok;

        menu.setPreview(nullptr);
        if (dog) {
            SDL_DestroySurface(dog);
        }
    }

    TTF_Quit();
    SDL_Quit();
    fs::remove_all(home, ec);
    return ok ? 0 : 1;
}
