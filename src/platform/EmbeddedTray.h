#pragma once

#include <SDL3/SDL_surface.h>

#include <memory>
#include <string>
#include <vector>

// A notification-area icon for panels that embed X windows (the system tray
// protocol: trayer, stalonetray, IceWM, tint2): a small window of the
// program's own, docked into the panel and drawn with the skin's resting
// frame, and an override-redirect pop-up that shows a picture the program
// drew and passes on what the user does with it. No toolkit is loaded for
// either. Windows keeps SDL's tray, and create() always gives null there.
class EmbeddedTray {
public:
    // What happened at the icon or the pop-up since the last pump.
    struct Input {
        enum class Kind {
            IconClick,    // a press on the icon; x, y: the pointer on the screen
            PopupMotion,  // x, y: the pointer in the pop-up's pixels, also outside it
            PopupPress,   // as PopupMotion
            PopupRelease, // as PopupMotion
            PopupKey,     // key
        };
        enum class Key {
            Up,
            Down,
            Choose,
            Close,
            Other
        };
        Kind kind = Kind::IconClick;
        int x = 0;
        int y = 0;
        Key key = Key::Other;
    };

    // Docks the icon into the screen's tray; null (nothing left behind) when
    // SDL does not draw through X11 or no tray is running.
    static std::unique_ptr<EmbeddedTray> create(SDL_Surface* icon, const std::string& tooltip);
    ~EmbeddedTray();
    EmbeddedTray(const EmbeddedTray&) = delete;
    EmbeddedTray& operator=(const EmbeddedTray&) = delete;

    // Draws the icon when the panel asks, docks it again into a tray that
    // (re)started, and returns what the user did; never waits. Called once
    // a pass on the main thread.
    std::vector<Input> pump();

    // Shows `picture` as the pop-up next to the icon, inside the screen, and
    // takes the pointer and the keyboard while it is shown, so a press
    // elsewhere or a key reaches it. Called again while shown, it draws the
    // new picture in place.
    void showPopup(SDL_Surface* picture);
    void hidePopup();
    bool popupShown() const;

    struct Native;

private:
    explicit EmbeddedTray(std::unique_ptr<Native> native);
    std::unique_ptr<Native> native;
};
