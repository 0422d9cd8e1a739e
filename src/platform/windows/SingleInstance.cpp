#include "platform/SingleInstance.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

#include <string>
#include <windows.h>

namespace {

// How long a later start waits for the running one: it may itself be
// starting or busy loading a skin.
constexpr DWORD ANSWER_WAIT_MS = 5000;
constexpr Uint64 RETRY_MS = 50;

// Kernel object names for one settings folder, in this logon session's
// namespace (other users' sessions have their own): a hash of the folder,
// which may hold any character.
std::wstring objectName(const std::string& folder, const wchar_t* what)
{
    Uint64 hash = 1469598103934665603ull; // FNV-1a
    for (const char c : folder) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    std::wstring name = L"Local\\Nalvu-";
    for (int shift = 60; shift >= 0; shift -= 4) {
        name += L"0123456789abcdef"[(hash >> shift) & 0xF];
    }
    return name + L"-" + what;
}

} // namespace

struct SingleInstance::Handles {
    HANDLE mutex = nullptr; // owned while this Nalvu runs; let go with the process
    bool owned = false;
    HANDLE request = nullptr; // set by a later start
    HANDLE answer = nullptr;  // set by the running one once it shows its settings
    HANDLE quit = nullptr;    // set by nalvu --quit

    ~Handles()
    {
        if (owned) {
            ReleaseMutex(mutex);
        }
        for (HANDLE handle : {quit, answer, request, mutex}) {
            if (handle) {
                CloseHandle(handle);
            }
        }
    }
};

SingleInstance::SingleInstance() : handles(std::make_unique<Handles>()) { }

SingleInstance::~SingleInstance() = default;

namespace {

// A later start: asks the mutex's owner to show its settings and waits for
// its answer until `deadline`; false when it cannot be reached (it may be
// starting and not have made its events yet, or ending) or does not answer.
bool askOwner(const std::string& folder, Uint64 deadline)
{
    HANDLE request = OpenEventW(EVENT_MODIFY_STATE, FALSE, objectName(folder, L"show").c_str());
    HANDLE answer = OpenEventW(SYNCHRONIZE, FALSE, objectName(folder, L"shown").c_str());
    const Uint64 now = SDL_GetTicks();
    const bool answered = request && answer && now < deadline && SetEvent(request) &&
                          WaitForSingleObject(answer, static_cast<DWORD>(deadline - now)) == WAIT_OBJECT_0;
    for (HANDLE handle : {request, answer}) {
        if (handle) {
            CloseHandle(handle);
        }
    }
    return answered;
}

} // namespace

SingleInstance::Claim SingleInstance::claim(const std::string& folder)
{
    handles->mutex = CreateMutexW(nullptr, FALSE, objectName(folder, L"lock").c_str());
    if (!handles->mutex) {
        SDL_Log("Cannot lock the settings folder (error %lu); another Nalvu may run beside this one", GetLastError());
        return Claim::FIRST;
    }
    const Uint64 deadline = SDL_GetTicks() + ANSWER_WAIT_MS;
    while (true) {
        // A mutex whose owner ended without letting go comes back abandoned.
        const DWORD taken = WaitForSingleObject(handles->mutex, 0);
        if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) {
            handles->owned = true;
            handles->request = CreateEventW(nullptr, FALSE, FALSE, objectName(folder, L"show").c_str());
            handles->answer = CreateEventW(nullptr, FALSE, FALSE, objectName(folder, L"shown").c_str());
            handles->quit = CreateEventW(nullptr, FALSE, FALSE, objectName(folder, L"quit").c_str());
            return Claim::FIRST;
        }
        if (askOwner(folder, deadline)) {
            handles = std::make_unique<Handles>();
            return Claim::HANDED_OVER;
        }
        if (SDL_GetTicks() >= deadline) {
            handles = std::make_unique<Handles>();
            return Claim::NO_ANSWER;
        }
        SDL_Delay(RETRY_MS);
    }
}

SingleInstance::Quit SingleInstance::quit(const std::string& folder)
{
    // Opened, never made: where there is no mutex, no Nalvu holds it.
    HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, objectName(folder, L"lock").c_str());
    if (!mutex) {
        return Quit::NOT_RUNNING;
    }
    const Uint64 deadline = SDL_GetTicks() + ANSWER_WAIT_MS;
    bool asked = false;
    Quit result = Quit::NO_ANSWER;
    while (true) {
        // The mutex comes free, or abandoned, when the one that ran has ended.
        const DWORD taken = WaitForSingleObject(mutex, 0);
        if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) {
            ReleaseMutex(mutex);
            result = asked ? Quit::ENDED : Quit::NOT_RUNNING;
            break;
        }
        if (SDL_GetTicks() >= deadline) {
            break;
        }
        // Asked once it has made its events (it may be starting).
        if (!asked) {
            HANDLE request = OpenEventW(EVENT_MODIFY_STATE, FALSE, objectName(folder, L"quit").c_str());
            asked = request && SetEvent(request);
            if (request) {
                CloseHandle(request);
            }
        }
        SDL_Delay(RETRY_MS);
    }
    CloseHandle(mutex);
    return result;
}

SingleInstance::Request SingleInstance::takeRequest()
{
    if (!handles) {
        return Request::NONE;
    }
    if (handles->quit && WaitForSingleObject(handles->quit, 0) == WAIT_OBJECT_0) {
        return Request::QUIT;
    }
    if (!handles->request || WaitForSingleObject(handles->request, 0) != WAIT_OBJECT_0) {
        return Request::NONE;
    }
    if (handles->answer) {
        SetEvent(handles->answer);
    }
    return Request::SHOW_SETTINGS;
}
