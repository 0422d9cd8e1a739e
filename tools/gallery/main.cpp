// Draws every widget of the toolkit in each of its states into one PNG, with
// a caption under each, so their looks can be checked at a glance.
//
// Usage: nalvu_gallery [output.png]   (default docs/widget-gallery.png)

#include "assets/BuiltinNames.h"
#include "ui/Toolkit.h"

#include <SDL3_image/SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sections are placed by hand in main(), so these sizes must grow with them: the last section
// starts at 620 and puts its lowest captions at 660 + 27 + 4 = 691, and the widest panel ends at x
// = 676.
constexpr int WIDTH = 700;
constexpr int HEIGHT = 760;
constexpr int CAPTION_GAP = 4;

// Collects the widgets' surfaces on one canvas. It holds an open font, so it has to be destroyed
// before TTF_Quit(); main() keeps it in a block of its own for that.
class Gallery {
public:
    Gallery()
        : canvas(createWidgetSurface(WIDTH, HEIGHT)),
          captionFont(openFont({"DejaVuSans.ttf", "FreeSans.ttf", "arial.ttf"}, 9.0f, MessageChannel::StandardOutput))
    {
        Painter p(canvas.get());
        p.fill(p.rgb(236, 236, 228));
    }

    // A white panel like the menu's, for widgets with transparent parts.
    void panel(int x, int y, int w, int h)
    {
        Painter p(canvas.get());
        p.fillRect(x, y, w, h, p.rgb(255, 255, 255));
    }

    // Headings share the captions' font and size; only their place above a row tells them apart.
    void heading(int x, int y, const std::string& text) { caption(x, y, text); }

    // Blits `image` at (x, y) and writes `text` below it.
    void place(SDL_Surface* image, int x, int y, const std::string& text)
    {
        // With a null image the caption moves up to y + CAPTION_GAP. With one, a 27 pixel high
        // button at y = 28 gets its caption at 28 + 27 + 4 = 59.
        int below = y;
        if (image) {
            // A blit takes only the position from this rectangle; the size comes from the image,
            // so zeros do no harm.
            const SDL_Rect at = {x, y, 0, 0};
            SDL_BlitSurface(image, nullptr, canvas.get(), &at);
            below = y + image->h;
        }
        caption(x, below + CAPTION_GAP, text);
    }

    void caption(int x, int y, const std::string& text)
    {
        const SdlSurfacePtr rendered = renderText(captionFont.get(), text);
        blitText(rendered.get(), canvas.get(), x, y);
    }

    bool save(const std::string& path)
    {
        // A bare file name has an empty parent path, which leaves no folder to create. Relative
        // paths count from the current folder, the default one included.
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) {
            std::filesystem::create_directories(parent);
        }
        return IMG_SavePNG(canvas.get(), path.c_str());
    }

    SdlSurfacePtr canvas;
    TtfFontPtr captionFont;
};

// The first names are the built-in ones, the rest are numbered from 1 by their place in the list:
// with three built-in skins, the fourth entry would be "Skini 4".
std::vector<std::string> skinNames(int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        names.push_back(i < BUILTIN_SKIN_COUNT ? BUILTIN_SKIN_NAMES[i] : "Skini " + std::to_string(i + 1));
    }
    return names;
}

// Each look needs its own Button, since a press stays in the object. The columns are 120 apart: a
// width of 95 and a gap of 25.
void buttons(Gallery& g, int top)
{
    g.heading(16, top, "Button");
    Button up("Sulje valikko", Button::fromRgb(0xB4C8B4), SDL_Rect{0, 0, 95, 27});
    g.place(up.getSurface(), 16, top + 18, "up");
    Button held("Sulje valikko", Button::fromRgb(0xB4C8B4), SDL_Rect{0, 0, 95, 27});
    // Mouse positions are in the space of the button's rectangle, which starts at 0, 0 here, so
    // (10, 10) hits it. No mouseUp() follows, or it would no longer be drawn as held.
    held.mouseDown(10, 10);
    g.place(held.getSurface(), 136, top + 18, "held");
    Button quit("Sulje Nalvu", Button::fromRgb(0xC8B4B4), SDL_Rect{0, 0, 95, 27});
    g.place(quit.getSurface(), 256, top + 18, "quit colour, up");
    Button quitHeld("Sulje Nalvu", Button::fromRgb(0xC8B4B4), SDL_Rect{0, 0, 95, 27});
    quitHeld.mouseDown(10, 10);
    g.place(quitHeld.getSurface(), 376, top + 18, "quit colour, held");
}

// The panel ends at top + 34 and the captions start at top + 19 + 12 + 4 = top + 35, so they fall
// just below the white.
void checkboxes(Gallery& g, int top)
{
    g.heading(16, top, "Checkbox");
    g.panel(16, top + 16, 660, 18);
    // The labels are UTF-8 with ä written as two hex escapes. Such an escape swallows any hex
    // digit after it, so a letter from a to f right behind one needs the literal split in two.
    Checkbox off("Juokse hiirt\xC3\xA4 karkuun", 0, SDL_Rect{0, 0, 200, 12});
    g.place(off.getSurface(), 20, top + 19, "unchecked");
    Checkbox held("Juokse hiirt\xC3\xA4 karkuun", 0, SDL_Rect{0, 0, 200, 12});
    held.mouseDown(5, 5);
    g.place(held.getSurface(), 240, top + 19, "held");
    Checkbox on("Pysy p\xC3\xA4\xC3\xA4llimm\xC3\xA4isen\xC3\xA4", 0, SDL_Rect{0, 0, 200, 12});
    on.setChecked(true);
    g.place(on.getSurface(), 460, top + 19, "checked");
}

void scrollbars(Gallery& g, int top)
{
    g.heading(16, top, "Scrollbar (0..100)");
    const int values[3] = {0, 50, 100};
    const char* names[3] = {"min", "mid", "max"};
    for (int i = 0; i < 3; ++i) {
        Scrollbar bar(0, 100, values[i], SDL_Rect{0, 0, 18, 120});
        g.place(bar.getSurface(), 16 + i * 60, top + 18, names[i]);
    }
    // Apart from the value, only the rectangle differs in kind from the bars above: being wider
    // than tall is what turns this bar on its side.
    Scrollbar across(0, 100, 30, SDL_Rect{0, 0, 160, 18});
    g.place(across.getSurface(), 200, top + 18, "horizontal, 30");
}

// Shares its top with scrollbars(), whose horizontal bar ends at x = 360; hence the start at 380.
// Four rows of 20 fill the height of 80 exactly.
void lists(Gallery& g, int top)
{
    g.heading(380, top, "Listbox");
    Listbox list(skinNames(4), 20, SDL_Rect{0, 0, 200, 80});
    g.place(list.getSurface(), 380, top + 18, "4 rows of 20");
}

void dropDowns(Gallery& g, int top)
{
    g.heading(16, top, "DropDownList / DlgDropDownList");
    // Owns the pop-ups the lists open. Declared before the lists that get its address, so it is
    // destroyed after them.
    std::vector<std::unique_ptr<Dialog>> popups;
    DropDownList closed(skinNames(3), &popups, SDL_Rect{0, 0, 200, 25});
    g.place(closed.getSurface(), 16, top + 18, "closed");

    // Short list: opened by a press and a release on the box.
    DropDownList shortList(skinNames(3), &popups, SDL_Rect{236, top + 18, 200, 25});
    // A list that gets opened is given its real place on the canvas, because the press and the
    // pop-up's own rectangle use that same space. With top = 330 the box covers y 348 to 372 and
    // the press lands at 360.
    shortList.setSelected(1);
    shortList.mouseDown(300, top + 30);
    shortList.mouseUp(300, top + 30);
    // The newest pop-up is the last one. The plain pointer stays good when the vector grows later,
    // as only the owning pointers move, not the dialogs.
    Dialog* shortPopup = popups.back().get();
    g.place(shortList.getSurface(), 236, top + 18, "");
    g.place(shortPopup->render(), shortPopup->rect.x, shortPopup->rect.y, "open, 3 entries");

    // Long list, scrolled half way by dragging the thumb.
    DropDownList longList(skinNames(15), &popups, SDL_Rect{470, top + 18, 200, 25});
    longList.mouseDown(500, top + 30);
    longList.mouseUp(500, top + 30);
    Dialog* longPopup = popups.back().get();
    // The pop-up takes positions relative to itself, unlike the box. The release 91 pixels lower
    // ends the drag without a move event between; the 50 in the caption depends on that distance,
    // the list's length and its height.
    longPopup->mouseDown(190, 5);
    longPopup->mouseUp(190, 5 + 91);
    g.place(longList.getSurface(), 470, top + 18, "");
    g.place(longPopup->render(), longPopup->rect.x, longPopup->rect.y, "open, 15 entries, scrolled to 50");
}

void fonts(Gallery& g, int top)
{
    g.heading(16, top, "Text");
    g.panel(16, top + 16, 660, 18);
    Checkbox finnish("\xC3\x84\xC3\xA4net p\xC3\xA4\xC3\xA4lle / pois p\xC3\xA4\xC3\xA4lt\xC3\xA4", 0,
                     SDL_Rect{0, 0, 200, 12});
    g.place(finnish.getSurface(), 20, top + 19, "Finnish label");
    Button finnishButton("\xC3\x84\xC3\xB6 \xC3\xA4\xC3\xB6", Button::fromRgb(0xB4C8B4), SDL_Rect{0, 0, 95, 27});
    g.place(finnishButton.getSurface(), 240, top + 40, "Finnish button");

    disableSystemFontLookup(true); // and no font lies in the fixed folders
    Button noFont("Sulje valikko", Button::fromRgb(0xB4C8B4), SDL_Rect{0, 0, 95, 27});
    // This list is never opened, so it gets no place to put a pop-up.
    DropDownList noFontList(skinNames(3), nullptr, SDL_Rect{0, 0, 200, 25});
    // The switch is global, so it is on only while the two widgets above are built; left on, it
    // would reach later font lookups too.
    disableSystemFontLookup(false);
    g.place(noFont.getSurface(), 360, top + 40, "no font found");
    g.place(noFontList.getSurface(), 476, top + 40, "no font found");
}

} // namespace

int main(int argc, char** argv)
{
    const std::string output = argc > 1 ? argv[1] : "docs/widget-gallery.png";
    if (!TTF_Init()) {
        std::fprintf(stderr, "TTF_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    bool saved = false;
    {
        // The block ends before TTF_Quit(), so the gallery and the widgets close their fonts while
        // the font library still runs.
        Gallery g;
        buttons(g, 10);
        checkboxes(g, 90);
        scrollbars(g, 150);
        lists(g, 150);
        dropDowns(g, 330);
        fonts(g, 620);
        saved = g.save(output);
        // Reported inside the block, before the gallery's clean-up makes further SDL calls that
        // could replace the error text.
        if (!saved) {
            std::fprintf(stderr, "could not write %s: %s\n", output.c_str(), SDL_GetError());
        }
    }
    TTF_Quit();
    return saved ? 0 : 1;
}
