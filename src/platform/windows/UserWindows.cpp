/*
 * Lists the windows of other programs that are ordinary, visible and not full-screen, and tells
 * whether that list changed. Each refresh() empties native->found, lets EnumWindows pass every
 * top-level window to listWindow, which appends those that survive its filters, then turns the
 * list round and compares it with `windows`. The constructor must have set the process id and own
 * handle first, as the filters read them.
 */
#include "platform/UserWindows.h"

#include <dwmapi.h>
#include <windows.h>

#include <algorithm>

struct UserWindows::Native {
    HWND own = nullptr;
    DWORD pid = 0;
    std::vector<UserWindows::Window> found; // top to bottom, as listed
};

namespace {

// Whether `window` covers the whole of its monitor: a full-screen window.
bool fullScreen(HWND window, const RECT& bounds)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return false;
    }
    // Compared with the whole monitor, not its work area: on a 1920x1080 screen with a 40-pixel
    // taskbar, a maximised window ends at 1040 and is not full-screen.
    return bounds.left <= monitor.rcMonitor.left && bounds.top <= monitor.rcMonitor.top &&
           bounds.right >= monitor.rcMonitor.right && bounds.bottom >= monitor.rcMonitor.bottom;
}

// Returns TRUE even for a window it skips, since FALSE would stop the enumeration.
BOOL CALLBACK listWindow(HWND window, LPARAM data)
{
    auto* native = reinterpret_cast<UserWindows::Native*>(data);
    if (window == native->own || !IsWindowVisible(window) || IsIconic(window)) {
        return TRUE;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == native->pid) {
        return TRUE;
    }
    // Tool windows, owned pop-ups and menus are no ground; nor are windows
    // the shell keeps cloaked (those of other virtual desktops).
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    if ((exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) || (style & WS_CHILD) ||
        (style & WS_POPUP && !(style & WS_CAPTION)) || GetWindow(window, GW_OWNER)) {
        return TRUE;
    }
    DWORD cloaked = 0;
    if (SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked)) && cloaked) {
        return TRUE;
    }
    RECT bounds{};
    // The DWM frame leaves out the invisible resize borders that GetWindowRect includes, so the
    // latter is only the fallback.
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds)) &&
        !GetWindowRect(window, &bounds)) {
        return TRUE;
    }
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top || fullScreen(window, bounds)) {
        return TRUE;
    }
    native->found.push_back({reinterpret_cast<uint64_t>(window),
                             {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top}});
    return TRUE;
}

} // namespace

UserWindows::UserWindows(SDL_Window* own) : native(std::make_unique<Native>())
{
    native->pid = GetCurrentProcessId();
    if (own) {
        native->own = static_cast<HWND>(
            SDL_GetPointerProperty(SDL_GetWindowProperties(own), SDL_PROP_WINDOW_WIN32_HWND_POINTER, nullptr));
    }
}

UserWindows::~UserWindows() = default;

bool UserWindows::refresh()
{
    // The top-level windows are few and listing them asks no other process;
    // Windows lists them top to bottom.
    native->found.clear();
    EnumWindows(listWindow, reinterpret_cast<LPARAM>(native.get()));
    std::reverse(native->found.begin(), native->found.end());
    // The sizes are compared first, so std::equal cannot run past the end of `windows`. A mere
    // change of stacking order counts as a change too.
    const bool changed =
        native->found.size() != windows.size() ||
        !std::equal(native->found.begin(), native->found.end(), windows.begin(), [](const Window& a, const Window& b) {
            return a.id == b.id && SDL_RectsEqual(&a.frame, &b.frame);
        });
    if (changed) {
        windows = native->found;
    }
    return changed;
}
