/*
 * Unpacks a zip in two passes over one open archive. The first walks the entries, checks the name,
 * flags, type and claimed size of each, and collects them in a list; nothing is written until the
 * whole list has passed. The second returns to each entry by its saved position and streams it to
 * disk, holding it to the size it claimed in the first pass. A failure in either pass sets
 * `problem` and returns false, and the archive handle closes itself on every return.
 */
#include "SkinArchive.h"

#include "ShownText.h"
#include "skin/SkinLoader.h"

#include <minizip/unzip.h>

#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

// minizip hands out its archive as a plain void pointer, so unique_ptr needs this deleter. It is
// not called for a null pointer, as after a failed open.
struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using ArchivePtr = std::unique_ptr<void, ArchiveCloser>;

// Unix file types as zip tools store them in the high half of the external
// attributes, for entries made on Unix (the high byte of "version made by").
constexpr uLong MADE_ON_UNIX = 3;
// Keeps the type bits of a Unix mode and drops the permissions: 0100644 & 0170000 is 0100000, a
// plain file.
constexpr uLong TYPE_MASK = 0170000;
constexpr uLong TYPE_LINK = 0120000;
constexpr uLong TYPE_FILE = 0100000;
constexpr uLong TYPE_FOLDER = 0040000;
constexpr uLong FLAG_ENCRYPTED = 1;

// What the second pass needs from the first. `size` is the limit on what may be written for the
// entry.
struct Entry {
    unz64_file_pos position;
    std::string name; // as stored, "/" between parts
    bool folder;
    ZPOS64_T size;
};

std::string megabytes(uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

// Why the entry's name may not be unpacked; empty when it may.
std::string refusedName(const std::string& name)
{
    if (name.empty()) {
        return "has no name";
    }
    if (name.find('\\') != std::string::npos) {
        return "has a backslash in its name, which Windows takes for a folder separator";
    }
    // The colon test catches drive paths, both "C:/x" and "C:x".
    if (name[0] == '/' || (name.size() >= 2 && name[1] == ':')) {
        return "has an absolute path";
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            return "has a control character in its name";
        }
    }
    // Compares whole parts, so "a..b" passes while "a/../b" is refused. With <= the empty part
    // after a trailing slash is looked at too; start then becomes size + 1 and the loop ends.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0) {
            return "has \"..\" in its path, which would put it outside the skin folder";
        }
        start = end + 1;
    }
    return std::string();
}

// Where an archive's skin definition may be: NAME.nvk at the top or inside
// one folder.
bool isDefinitionPlace(const std::string& name)
{
    static const std::string SUFFIX = ".nvk";
    if (name.size() < SUFFIX.size()) {
        return false;
    }
    for (size_t i = 0; i < SUFFIX.size(); ++i) {
        const char c = name[name.size() - SUFFIX.size() + i];
        // Lowers ASCII capitals only, so "PET.NVK" counts as a definition too.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != SUFFIX[i]) {
            return false;
        }
    }
    const size_t slash = name.find('/');
    // At most one slash: "a.nvk" and "pet/a.nvk" count, "pet/old/a.nvk" does not.
    return slash == std::string::npos || name.find('/', slash + 1) == std::string::npos;
}

} // namespace

bool SkinArchive::unpack(const fs::path& zipPath, const fs::path& into)
{
    const std::string shown = zipPath.string();
    std::error_code ec;
    if (!fs::is_regular_file(zipPath, ec)) {
        problem = shown + ": no such file";
        return false;
    }
    ArchivePtr archive(unzOpen64(shown.c_str()));
    unz_global_info64 global;
    if (!archive || unzGetGlobalInfo64(archive.get(), &global) != UNZ_OK) {
        problem = shown + ": not a zip archive, or a damaged one";
        return false;
    }
    entries = global.number_entry;
    if (entries > MAX_ENTRIES) {
        problem = shown + ": " + std::to_string(entries) + " entries, more than the " + std::to_string(MAX_ENTRIES) +
                  " a skin can use; nothing installed";
        return false;
    }

    std::vector<Entry> list;
    unpackedBytes = 0;
    int status = unzGoToFirstFile(archive.get());
    // Ends early when the archive has fewer readable entries than its header claims; the count
    // after the loop catches that, as it does the breaks inside.
    for (uint64_t i = 0; i < entries && status == UNZ_OK; ++i, status = unzGoToNextFile(archive.get())) {
        unz_file_info64 info;
        // This first call only learns the length of the name; the second one fills a buffer of
        // that length.
        if (unzGetCurrentFileInfo64(archive.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            break;
        }
        std::vector<char> nameBytes(info.size_filename + 1, '\0');
        unz64_file_pos position;
        if (unzGetCurrentFileInfo64(archive.get(), &info, nameBytes.data(), static_cast<uLong>(nameBytes.size()),
                                    nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzGetFilePos64(archive.get(), &position) != UNZ_OK) {
            break;
        }
        // Built with its length, so a zero byte inside the name stays in it and is refused as a
        // control character instead of cutting the name short.
        const std::string name(nameBytes.data(), info.size_filename);
        // A name is shown with its control bytes escaped, never raw to the terminal.
        const std::string where = shown + ": " + visible(name) + " ";
        const std::string refused = refusedName(name);
        if (!refused.empty()) {
            problem = where + refused + "; nothing installed";
            return false;
        }
        if (info.flag & FLAG_ENCRYPTED) {
            problem = where + "is encrypted; pack the skin without a password";
            return false;
        }
        // back() needs a name that is not empty, which refusedName has made sure of.
        const bool folder = name.back() == '/';
        if ((info.version >> 8) == MADE_ON_UNIX) {
            const uLong type = (info.external_fa >> 16) & TYPE_MASK;
            if (type == TYPE_LINK) {
                problem = where + "is a link; a skin holds only files and folders; nothing installed";
                return false;
            }
            // Type 0 means that the attributes record no type; such an entry is taken as its name
            // says.
            if (type != 0 && type != TYPE_FILE && type != TYPE_FOLDER) {
                problem = where + "is neither a file nor a folder; nothing installed";
                return false;
            }
        }
        unpackedBytes += info.uncompressed_size;
        // The entry's own size is tested as well because the sum can wrap: 2 bytes plus a claimed
        // 2^64 - 1 would give 1. With both parts within the limit it cannot.
        if (info.uncompressed_size > MAX_UNPACKED_BYTES || unpackedBytes > MAX_UNPACKED_BYTES) {
            problem = shown + ": unpacks to more than " + megabytes(MAX_UNPACKED_BYTES) +
                      ", more than a skin can use; nothing installed";
            return false;
        }
        if (isDefinitionPlace(name) && info.uncompressed_size > SkinLoader::MAX_DEFINITION_BYTES) {
            problem = where + "is a skin definition of more than " +
                      std::to_string(SkinLoader::MAX_DEFINITION_BYTES >> 10) +
                      " kB, more than any skin needs; nothing installed";
            return false;
        }
        list.push_back(Entry{position, name, folder, info.uncompressed_size});
    }
    // A walk that stopped early leaves the list short: with 3 of 5 entries read, the message names
    // entry 4.
    if (list.size() != entries) {
        problem = shown + ": entry " + std::to_string(list.size() + 1) + " cannot be read: the archive is damaged";
        return false;
    }

    std::vector<char> buffer(1 << 16);
    for (Entry& entry : list) {
        const fs::path target = into / fs::u8path(entry.name);
        if (entry.folder) {
            fs::create_directories(target, ec);
            if (ec) {
                problem = target.string() + ": " + ec.message();
                return false;
            }
            continue;
        }
        // An archive need not list a folder before its files, or at all, so the parent is made
        // here too.
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            problem = target.parent_path().string() + ": " + ec.message();
            return false;
        }
        if (unzGoToFilePos64(archive.get(), &entry.position) != UNZ_OK || unzOpenCurrentFile(archive.get()) != UNZ_OK) {
            problem = shown + ": " + visible(entry.name) + " cannot be read: the archive is damaged";
            return false;
        }
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        // Never more than the entry claims, whatever its data says.
        ZPOS64_T written = 0;
        int got = 0;
        // `out` is tested first, so a failed open or write stops the reading. Only a failed read
        // makes `got` negative; 0 is the end of the entry.
        while (out &&
               (got = unzReadCurrentFile(archive.get(), buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
            written += static_cast<ZPOS64_T>(got);
            if (written > entry.size) {
                unzCloseCurrentFile(archive.get());
                problem = shown + ": " + visible(entry.name) + " holds more than it claims; nothing installed";
                return false;
            }
            out.write(buffer.data(), got);
        }
        // Closing checks the entry's checksum.
        const int closed = unzCloseCurrentFile(archive.get());
        if (got < 0 || closed != UNZ_OK) {
            problem = shown + ": " + visible(entry.name) + " cannot be read: the archive is damaged";
            return false;
        }
        out.close();
        // Tested after close, because buffered bytes may reach the disk only then and fail there.
        if (!out) {
            problem = "cannot write " + target.string();
            return false;
        }
    }
    return true;
}
