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
    HANDLE mutex = nullptr;   // held while this Nalvu runs; gone with the process
    HANDLE request = nullptr; // set by a later start
    HANDLE answer = nullptr;  // set by the running one once it shows its settings

    ~Handles()
    {
        for (HANDLE handle : {answer, request, mutex}) {
            if (handle) {
                CloseHandle(handle);
            }
        }
    }
};

SingleInstance::SingleInstance() : handles(std::make_unique<Handles>()) { }

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim(const std::string& folder)
{
    handles->mutex = CreateMutexW(nullptr, FALSE, objectName(folder, L"lock").c_str());
    if (!handles->mutex) {
        SDL_Log("Cannot lock the settings folder (error %lu); another Nalvu may run beside this one", GetLastError());
        return Claim::FIRST;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        handles->request = CreateEventW(nullptr, FALSE, FALSE, objectName(folder, L"show").c_str());
        handles->answer = CreateEventW(nullptr, FALSE, FALSE, objectName(folder, L"shown").c_str());
        return Claim::FIRST;
    }
    // The running one may be starting and not have made its events yet.
    const Uint64 deadline = SDL_GetTicks() + ANSWER_WAIT_MS;
    HANDLE request = nullptr;
    HANDLE answer = nullptr;
    while (!(request && answer) && SDL_GetTicks() < deadline) {
        if (!request) {
            request = OpenEventW(EVENT_MODIFY_STATE, FALSE, objectName(folder, L"show").c_str());
        }
        if (!answer) {
            answer = OpenEventW(SYNCHRONIZE, FALSE, objectName(folder, L"shown").c_str());
        }
        if (!(request && answer)) {
            SDL_Delay(RETRY_MS);
        }
    }
    Claim claim = Claim::NO_ANSWER;
    if (request && answer && SetEvent(request) && WaitForSingleObject(answer, ANSWER_WAIT_MS) == WAIT_OBJECT_0) {
        claim = Claim::HANDED_OVER;
    }
    for (HANDLE handle : {request, answer}) {
        if (handle) {
            CloseHandle(handle);
        }
    }
    handles = std::make_unique<Handles>();
    return claim;
}

bool SingleInstance::showRequested()
{
    if (!handles || !handles->request || WaitForSingleObject(handles->request, 0) != WAIT_OBJECT_0) {
        return false;
    }
    if (handles->answer) {
        SetEvent(handles->answer);
    }
    return true;
}
