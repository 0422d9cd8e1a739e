#include "menu/SettingsStorage.h"

#include <SDL3/SDL.h>

namespace {

const char* const ORGANISATION = "Kivikorento";
const char* const APPLICATION = "Nalvu";
const char* const FILE_NAME = "mem.nvk";
const char* const TEMP_FILE_NAME = "mem.nvk.tmp";

// A null storage is passed on: the next storage call then fails and its
// message is the one logged.
SDL_Storage* openUserStorage()
{
    return SDL_OpenUserStorage(ORGANISATION, APPLICATION, 0);
}

void closeStorage(SDL_Storage* storage)
{
    if (storage) {
        SDL_CloseStorage(storage);
    }
}

} // namespace

bool readSettingsFile(std::string& bytes)
{
    SDL_Storage* storage = openUserStorage();
    Uint64 length = 0;
    if (!SDL_GetStorageFileSize(storage, FILE_NAME, &length)) {
        SDL_Log("could not get mem.nvk size %s", SDL_GetError());
        closeStorage(storage);
        return false;
    }
    if (length > SETTINGS_FILE_MAX_BYTES) {
        SDL_SetError("%s is %llu bytes, more than a settings file can be (%llu)", FILE_NAME,
                     static_cast<unsigned long long>(length), static_cast<unsigned long long>(SETTINGS_FILE_MAX_BYTES));
        SDL_Log("mem.nvk read failed %s", SDL_GetError());
        closeStorage(storage);
        return false;
    }
    std::string buffer(static_cast<size_t>(length), '\0');
    // Also read when empty: that is where a directory in the file's place fails.
    if (!SDL_ReadStorageFile(storage, FILE_NAME, &buffer[0], length)) {
        SDL_Log("mem.nvk read failed %s", SDL_GetError());
        closeStorage(storage);
        return false;
    }
    closeStorage(storage);
    bytes.swap(buffer);
    return true;
}

bool writeSettingsFile(const std::string& text)
{
    SDL_Storage* storage = openUserStorage();
    const bool written = SDL_WriteStorageFile(storage, TEMP_FILE_NAME, text.data(), text.size()) &&
                         SDL_RenameStoragePath(storage, TEMP_FILE_NAME, FILE_NAME);
    if (!written) {
        SDL_Log("mem.nvk write failed %s", SDL_GetError());
    }
    closeStorage(storage);
    return written;
}
