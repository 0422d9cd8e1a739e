#include "menu/SettingsStorage.h"

#include "skin/RegularFile.h"
#include "skin/SkinFolders.h"

#include <SDL3/SDL.h>

namespace {

const char* const FILE_NAME = "mem.nvk";
const char* const TEMP_FILE_NAME = "mem.nvk.tmp";

enum class ReadOutcome {
    READ,
    MISSING,  // no file yet: a first run
    UNUSABLE, // no folder for it, or something other than a regular file in its place
    FAILED
};

// Reads at most `limit` bytes from the start of the regular file at `path`.
// Nothing else is read or even opened for reading, so no FIFO, device or
// socket can block the read or answer with endless data.
ReadOutcome readStart(const std::string& path, size_t limit, std::string& bytes)
{
    FileRefusal refusal = FileRefusal::NONE;
    const SdlIOStreamPtr file = openRegularFile(path, &refusal);
    if (!file) {
        if (refusal == FileRefusal::NOT_REGULAR) {
            SDL_SetError("%s is not a regular file", path.c_str());
        }
        switch (refusal) {
        case FileRefusal::UNREADABLE: return ReadOutcome::FAILED;
        case FileRefusal::NOT_REGULAR: return ReadOutcome::UNUSABLE;
        default: return ReadOutcome::MISSING;
        }
    }
    std::string buffer(limit, '\0');
    size_t length = 0;
    while (length < limit) {
        const size_t got = SDL_ReadIO(file.get(), &buffer[length], limit - length);
        if (got == 0) {
            break;
        }
        length += got;
    }
    if (SDL_GetIOStatus(file.get()) == SDL_IO_STATUS_ERROR) {
        const std::string reason = SDL_GetError(); // SDL_SetError must not read its own buffer
        SDL_SetError("%s: %s", path.c_str(), reason.c_str());
        return ReadOutcome::FAILED;
    }
    buffer.resize(length);
    bytes.swap(buffer);
    return ReadOutcome::READ;
}

// Writes `text` to `temp`, syncs it to the disk and renames it to `path`.
// Every step is checked: a full disk may only show when the buffered text
// is flushed, and the old file must stay until the new one is complete.
bool replaceFile(const std::string& temp, const std::string& path, const std::string& text)
{
    // Whatever has the temporary name is a leftover of ours; a FIFO there
    // would otherwise make the open below wait for a reader.
    SDL_RemovePath(temp.c_str());

    std::string failure;
    auto check = [&failure](bool ok) {
        if (!ok && failure.empty()) {
            failure = SDL_GetError();
        }
        return ok;
    };
    SDL_IOStream* file = SDL_IOFromFile(temp.c_str(), "wb");
    if (check(file != nullptr)) {
        if (check(SDL_WriteIO(file, text.data(), text.size()) == text.size())) {
            // Pushes the buffered text out and syncs it to the disk.
            check(SDL_FlushIO(file));
        }
        check(SDL_CloseIO(file));
    }
    if (failure.empty() && check(SDL_RenamePath(temp.c_str(), path.c_str()))) {
        return true;
    }
    SDL_RemovePath(temp.c_str());
    SDL_SetError("%s: %s", path.c_str(), failure.c_str());
    return false;
}

} // namespace

std::string settingsFolder()
{
    return userDataFolder();
}

bool readSettingsFile(std::string& bytes)
{
    const std::string folder = settingsFolder();
    const ReadOutcome outcome =
        folder.empty() ? ReadOutcome::UNUSABLE : readStart(folder + FILE_NAME, SETTINGS_FILE_MAX_BYTES, bytes);
    if (outcome == ReadOutcome::MISSING) {
        // Every first run has no settings yet: nothing to alarm the user with.
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "could not get mem.nvk size %s", SDL_GetError());
    } else if (outcome == ReadOutcome::UNUSABLE) {
        SDL_Log("could not get mem.nvk size %s", SDL_GetError());
    } else if (outcome == ReadOutcome::FAILED) {
        SDL_Log("mem.nvk read failed %s", SDL_GetError());
    }
    return outcome == ReadOutcome::READ;
}

bool writeSettingsFile(const std::string& text)
{
    const std::string folder = settingsFolder();
    const bool written = !folder.empty() && replaceFile(folder + TEMP_FILE_NAME, folder + FILE_NAME, text);
    if (!written) {
        SDL_Log("mem.nvk write failed %s", SDL_GetError());
    }
    return written;
}

UserFileRead readUserFile(const std::string& name, std::string& bytes)
{
    const std::string folder = settingsFolder();
    if (folder.empty()) {
        return UserFileRead::FAILED;
    }
    switch (readStart(folder + name, SETTINGS_FILE_MAX_BYTES, bytes)) {
    case ReadOutcome::READ: return UserFileRead::READ;
    case ReadOutcome::MISSING: return UserFileRead::MISSING;
    default: return UserFileRead::FAILED;
    }
}

bool writeUserFile(const std::string& name, const std::string& text)
{
    const std::string folder = settingsFolder();
    return !folder.empty() && replaceFile(folder + name + ".tmp", folder + name, text);
}
