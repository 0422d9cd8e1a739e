#include "platform/CloseWatch.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_properties.h>

#include <windows.h>

namespace {

// One dog, one owner window: what the owner's window procedure needs.
HWND watchedOwner = nullptr;
WNDPROC ownerProcedure = nullptr;
bool ending = false;

// The owner is SDL's own hidden window, which SDL itself leaves to the
// default procedure; only the messages that would end the dog are taken.
LRESULT CALLBACK watchOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // Not destroyed: that would take the dog's window with it before
        // the main loop could end Nalvu in order.
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "The dog's window was closed: quitting");
        ending = true;
        return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
        if (wParam) {
            SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "The session ends: quitting");
            ending = true;
        }
        return 0;
    default: return CallWindowProcW(ownerProcedure, window, message, wParam, lParam);
    }
}

HWND windowOf(SDL_Window* window)
{
    return window ? static_cast<HWND>(SDL_GetPointerProperty(SDL_GetWindowProperties(window),
                                                             SDL_PROP_WINDOW_WIN32_HWND_POINTER, nullptr))
                  : nullptr;
}

} // namespace

CloseWatch::CloseWatch(SDL_Window* companion) : companion(companion)
{
    const HWND dog = windowOf(companion);
    const HWND owner = dog ? GetWindow(dog, GW_OWNER) : nullptr;
    if (!owner || watchedOwner) {
        return;
    }
    watchedOwner = owner;
    ending = false;
    ownerProcedure =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watchOwner)));
    if (!ownerProcedure) {
        watchedOwner = nullptr;
    }
}

CloseWatch::~CloseWatch()
{
    // SDL destroys the owner after this; it gets its own procedure back.
    if (watchedOwner && IsWindow(watchedOwner)) {
        SetWindowLongPtrW(watchedOwner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ownerProcedure));
    }
    watchedOwner = nullptr;
    ownerProcedure = nullptr;
}

bool CloseWatch::endRequested() const
{
    // A dog's window destroyed behind SDL's back ends Nalvu as well.
    const HWND dog = windowOf(companion);
    return ending || (dog && !IsWindow(dog));
}
