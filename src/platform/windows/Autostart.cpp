/*
 * Turns starting at login on or off through one value under the current user's Run key, which
 * holds the quoted path of the running program. The registry is the only state, read anew on each
 * query. When a change fails, the reason is left in SDL's error.
 */
#include "platform/Autostart.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_stdinc.h>

#include <string>
#include <windows.h>

namespace {

const wchar_t* const RUN_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const VALUE_NAME = L"Nalvu";

// Takes the status as an argument because the registry functions return their error code.
bool fail(const char* what, LSTATUS status)
{
    SDL_SetError("%s %s (error %ld)", what, autostartLocation().c_str(), static_cast<long>(status));
    return false;
}

} // namespace

std::string autostartLocation()
{
    return "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Nalvu";
}

bool autostartEnabled()
{
    // Asks only whether a string value exists; its path is not compared with this program's.
    return RegGetValueW(HKEY_CURRENT_USER, RUN_KEY, VALUE_NAME, RRF_RT_REG_SZ, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

bool setAutostart(bool on)
{
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        return fail("cannot open", status);
    }
    if (on) {
        std::wstring program(MAX_PATH, L'\0');
        DWORD length = 0;
        // A path that does not fit is cut and the buffer's size returned, so the buffer doubles
        // (260, 520, ...) until the result is shorter. A failure returns 0, which also ends the
        // loop and leaves `program` empty.
        while ((length = GetModuleFileNameW(nullptr, &program[0], static_cast<DWORD>(program.size()))) ==
               program.size()) {
            program.resize(program.size() * 2);
        }
        program.resize(length);
        if (program.empty()) {
            RegCloseKey(key);
            SDL_SetError("cannot tell where this program is (error %lu)", GetLastError());
            return false;
        }
        // Quoted: the path may hold spaces.
        const std::wstring command = L"\"" + program + L"\"";
        // The size is in bytes and counts the closing null: 10 characters make 22 bytes.
        status = RegSetValueExW(key, VALUE_NAME, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    } else {
        status = RegDeleteValueW(key, VALUE_NAME);
        // Switching off what is already off succeeds.
        if (status == ERROR_FILE_NOT_FOUND) {
            status = ERROR_SUCCESS;
        }
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS || fail(on ? "cannot write" : "cannot remove", status);
}
