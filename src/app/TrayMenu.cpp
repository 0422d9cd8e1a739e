/*
 * Turns pop-up input into a lit row or an outcome for the menu's owner, and paints the rows into
 * one picture. The first render() makes the labels and may widen the menu, so handle() and rowAt()
 * agree with what is on screen only once render() has run. Input changes nothing here but the lit
 * row: the owner draws again on Redraw, and on Close or Choose it takes the menu down.
 */
#include "app/TrayMenu.h"

#include "ui/Painter.h"
#include "ui/Text.h"
#include "ui/WidgetSurface.h"

#include <algorithm>

namespace {
const std::vector<std::string> FONTS = {"DejaVuSans.ttf", "FreeSans.ttf", "arial.ttf"};
constexpr float POINT_SIZE = 10.0f;
constexpr int LABEL_END_SPACE = 16;
constexpr int BOX_SIZE = 11;

// Paints the tick of a check box whose top-left corner is (x, y): a short
// stroke down to the right, then a long one up to the right, two pixels thick.
void tick(Painter& p, int x, int y, Uint32 pixel)
{
    // The strokes cover columns 2 to 9 and rows 1 to 7 of the box, so the tick stays inside the
    // one-pixel frame of an 11-pixel box.
    for (int i = 0; i < 3; ++i) {
        p.fillRect(x + 2 + i, y + 4 + i, 1, 2, pixel);
    }
    for (int i = 0; i < 5; ++i) {
        p.fillRect(x + 5 + i, y + 5 - i, 1, 2, pixel);
    }
}
} // namespace

TrayMenu::TrayMenu(std::vector<Row> rows) : rows(std::move(rows)) { }

int TrayMenu::height() const
{
    return 2 * BORDER + static_cast<int>(rows.size()) * ROW_HEIGHT;
}

int TrayMenu::rowAt(int x, int y) const
{
    // The top needs its own test because division rounds toward zero: y = 0 would give (0 - 3) /
    // 24 = 0, the first row. The bottom border needs none: with four rows, y = 99 gives 96 / 24 =
    // 4, which is past the last row.
    if (x < BORDER || x >= width - BORDER || y < BORDER) {
        return -1;
    }
    const int row = (y - BORDER) / ROW_HEIGHT;
    return row < static_cast<int>(rows.size()) ? row : -1;
}

TrayMenu::Outcome TrayMenu::handle(const EmbeddedTray::Input& input)
{
    using Kind = EmbeddedTray::Input::Kind;
    using Key = EmbeddedTray::Input::Key;
    const int count = static_cast<int>(rows.size());
    const int before = lit;
    switch (input.kind) {
    case Kind::PopupMotion: lit = rowAt(input.x, input.y); break;
    // A press inside does nothing yet; the row is chosen where the button is let go.
    case Kind::PopupPress:
        if (input.x < 0 || input.y < 0 || input.x >= width || input.y >= height()) {
            return {Outcome::Kind::Close};
        }
        break;
    case Kind::PopupRelease: {
        const int row = rowAt(input.x, input.y);
        if (row >= 0) {
            return {Outcome::Kind::Choose, row};
        }
        break;
    }
    case Kind::PopupKey:
        // Without rows the arrow keys would divide by zero or light row -1, so only Close is
        // answered.
        if (count == 0) {
            return input.key == Key::Close ? Outcome{Outcome::Kind::Close} : Outcome{};
        }
        switch (input.key) {
        // Both arrows wrap, and both work from -1, when nothing is lit: with four rows Down goes
        // to 0 and Up to 3.
        case Key::Down: lit = (lit + 1) % count; break;
        case Key::Up: lit = lit <= 0 ? count - 1 : lit - 1; break;
        case Key::Choose:
            if (lit >= 0) {
                return {Outcome::Kind::Choose, lit};
            }
            break;
        case Key::Close: return {Outcome::Kind::Close};
        case Key::Other: break;
        }
        break;
    case Kind::IconClick: break;
    }
    // Motion within one row leaves the lit row as it was, so it costs no repaint.
    return lit != before ? Outcome{Outcome::Kind::Redraw} : Outcome{};
}

SdlSurfacePtr TrayMenu::render()
{
    if (!labelsMade) {
        labelsMade = true;
        const TtfFontPtr font = openFont(FONTS, POINT_SIZE, MessageChannel::Log);
        for (const Row& row : rows) {
            // A label that fails still takes its place as null, which keeps labels and rows on the
            // same index; its row is drawn without text.
            labels.push_back(font ? renderText(font.get(), row.label) : nullptr);
            if (font && !labels.back()) {
                reportRenderFailure(MessageChannel::Log);
            }
            const int labelWidth = labels.back() ? labels.back()->w : 0;
            // The width only grows: a label of 100 pixels needs 6 + 24 + 100 + 16 = 146 and leaves
            // the minimum of 160, one of 150 needs 196.
            width = std::max(width, 2 * BORDER + BOX_COLUMN + labelWidth + LABEL_END_SPACE);
        }
    }
    SdlSurfacePtr picture(createWidgetSurface(width, height()));
    if (!picture) {
        return nullptr;
    }
    // The painter holds the surface locked: the labels are blitted after it.
    {
        Painter p(picture.get());
        p.framedBox(p.rgb(128, 128, 128), p.rgb(242, 242, 242));
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const int top = BORDER + i * ROW_HEIGHT;
            if (i == lit) {
                p.fillRect(BORDER, top, width - 2 * BORDER, ROW_HEIGHT, p.rgb(196, 218, 245));
            }
            if (rows[i].checkbox) {
                const int boxX = BORDER + (BOX_COLUMN - BOX_SIZE) / 2;
                const int boxY = top + (ROW_HEIGHT - BOX_SIZE) / 2;
                p.fillRect(boxX, boxY, BOX_SIZE, BOX_SIZE, p.rgb(96, 96, 96));
                p.fillRect(boxX + 1, boxY + 1, BOX_SIZE - 2, BOX_SIZE - 2, p.rgb(255, 255, 255));
                if (rows[i].checked) {
                    tick(p, boxX, boxY, p.rgb(0, 0, 0));
                }
            }
        }
    }
    for (int i = 0; i < static_cast<int>(rows.size()) && i < static_cast<int>(labels.size()); ++i) {
        if (labels[i]) {
            blitText(labels[i].get(), picture.get(), BORDER + BOX_COLUMN,
                     BORDER + i * ROW_HEIGHT + (ROW_HEIGHT - labels[i]->h) / 2);
        }
    }
    return picture;
}
