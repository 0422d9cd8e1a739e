#pragma once

#include "platform/EmbeddedTray.h"
#include "sdl/SdlPtr.h"

#include <SDL3_ttf/SDL_ttf.h>

#include <string>
#include <vector>

// The tray icon's menu where the program shows it itself (panels that embed
// X windows): one row per entry, a tick box before a check entry, the row
// under the pointer or picked with the arrow keys lit. Knows nothing of
// windows: it is fed the pop-up's input and draws a picture of itself.
class TrayMenu {
public:
    struct Row {
        std::string label;
        bool checkbox = false;
        bool checked = false;
    };
    // What an input asks of the menu's owner.
    struct Outcome {
        enum class Kind {
            None,
            Redraw, // show render() again
            Close,  // a press outside or Escape
            Choose, // `row` was chosen; the menu is done
        };
        Kind kind = Kind::None;
        int row = -1;
    };

    static constexpr int ROW_HEIGHT = 24;
    static constexpr int BORDER = 3;      // around the rows
    static constexpr int BOX_COLUMN = 24; // before every label, where a tick box goes
    static constexpr int MIN_WIDTH = 160;

    explicit TrayMenu(std::vector<Row> rows);

    Outcome handle(const EmbeddedTray::Input& input);
    // The row at (x, y) in the menu's pixels; -1 for none.
    int rowAt(int x, int y) const;
    int height() const;

    // The menu's picture, opaque; its width follows the longest label. Null
    // when SDL has no surface for it.
    SdlSurfacePtr render();

    std::vector<Row> rows;
    int lit = -1; // the lit row; -1: none
    int width = MIN_WIDTH;

private:
    // The labels, rendered once, when first drawn.
    std::vector<SdlSurfacePtr> labels;
    bool labelsMade = false;
};
