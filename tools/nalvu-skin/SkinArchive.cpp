/*
 * Unpacks a zipped skin into a folder with libzip, in two passes. The first goes through the
 * entries' names, types, encryption and claimed sizes and writes nothing; only when all pass does
 * the second create folders and files, holding each file to its claimed size. A failure returns
 * false with the reason in `problem`; one in the second pass can leave files already written in
 * the target folder. Without libzip, unpack() only reports that archives cannot be read.
 */
#include "SkinArchive.h"

#ifdef NALVU_HAVE_LIBZIP

#include <zip.h>

#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Discarding closes the archive without writing anything back, which suits one opened read-only.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

// Entries are opened inside the loop, so each is closed before the next one and before the archive
// it belongs to.
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

// Unix file types as zip tools store them in the high half of the external
// attributes (S_IFMT and friends are not defined for every target).
constexpr uint32_t TYPE_MASK = 0170000;
constexpr uint32_t TYPE_LINK = 0120000;
constexpr uint32_t TYPE_FILE = 0100000;
constexpr uint32_t TYPE_FOLDER = 0040000;

// What the second pass needs from the first. `size` is the claimed size, which later limits how
// much is written.
struct Entry {
    zip_uint64_t index;
    std::string name; // as stored, "/" between parts
    bool folder;
    zip_uint64_t size;
};

// Rounds down to whole units of 1048576 bytes.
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
    // With backslashes refused, the search for ".." below can split at "/" alone.
    if (name.find('\\') != std::string::npos) {
        return "has a backslash in its name, which Windows takes for a folder separator";
    }
    // The colon catches drive letters such as "C:x", and is refused on every platform.
    if (name[0] == '/' || (name.size() >= 2 && name[1] == ':')) {
        return "has an absolute path";
    }
    // Read as unsigned, because the bytes of UTF-8 letters would be negative as a signed char and
    // count as below 0x20.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            return "has a control character in its name";
        }
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        // Compares whole parts, so "a/../b" is refused while "a..b" passes. After the last part
        // `start` becomes size + 1, which ends the loop.
        if (name.compare(start, end - start, "..") == 0) {
            return "has \"..\" in its path, which would put it outside the skin folder";
        }
        start = end + 1;
    }
    return std::string();
}

} // namespace

bool SkinArchive::unpack(const fs::path& zipPath, const fs::path& into)
{
    const std::string shown = zipPath.string();
    int error = 0;
    ArchivePtr archive(zip_open(shown.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        zip_error_t why;
        zip_error_init_with_code(&why, error);
        problem = shown + ": " +
                  (error == ZIP_ER_NOZIP || error == ZIP_ER_INCONS ? std::string("not a zip archive, or a damaged one")
                                                                   : std::string(zip_error_strerror(&why)));
        // Frees the text zip_error_strerror() may have returned, so this comes after it was copied
        // into `problem`.
        zip_error_fini(&why);
        return false;
    }

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    entries = count > 0 ? static_cast<uint64_t>(count) : 0;
    // Checked before the loop, so the list built there stays bounded.
    if (entries > MAX_ENTRIES) {
        problem = shown + ": " + std::to_string(entries) + " entries, more than the " + std::to_string(MAX_ENTRIES) +
                  " a skin can use; nothing installed";
        return false;
    }
    std::vector<Entry> list;
    unpackedBytes = 0;
    for (zip_uint64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The `valid` bits tell which fields libzip filled in; the others must not be read.
        if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            problem = shown + ": entry " + std::to_string(i + 1) +
                      " cannot be read: " + zip_error_strerror(zip_get_error(archive.get()));
            return false;
        }
        const std::string name = stat.name;
        const std::string where = shown + ": " + name + " ";
        const std::string refused = refusedName(name);
        if (!refused.empty()) {
            problem = where + refused + "; nothing installed";
            return false;
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            problem = where + "is encrypted; pack the skin without a password";
            return false;
        }
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // Zip marks a folder by a trailing slash. back() needs a name that is not empty, which
        // refusedName() has ensured.
        const bool folder = name.back() == '/';
        if (zip_file_get_external_attributes(archive.get(), i, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            // The high half is a Unix mode only if the entry was made on Unix, hence the test
            // above. A mode of 0100644 gives 0100000, a plain file; 0 means the type was not
            // stored and is accepted.
            const uint32_t type = (attributes >> 16) & TYPE_MASK;
            if (type == TYPE_LINK) {
                problem = where + "is a link; a skin holds only files and folders; nothing installed";
                return false;
            }
            if (type != 0 && type != TYPE_FILE && type != TYPE_FOLDER) {
                problem = where + "is neither a file nor a folder; nothing installed";
                return false;
            }
        }
        // An entry without a stored size counts as 0, so any data it turns out to hold is refused
        // while unpacking.
        const zip_uint64_t size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        unpackedBytes += size;
        // The single size is tested too, because adding a huge one could wrap the sum round to a
        // small number. With both within the limit, the next addition starts from a bounded total.
        if (size > MAX_UNPACKED_BYTES || unpackedBytes > MAX_UNPACKED_BYTES) {
            problem = shown + ": unpacks to more than " + megabytes(MAX_UNPACKED_BYTES) +
                      ", more than a skin can use; nothing installed";
            return false;
        }
        list.push_back(Entry{i, name, folder, size});
    }

    std::error_code ec;
    std::vector<char> buffer(1 << 16);
    for (const Entry& entry : list) {
        // Names are taken as UTF-8 whatever the system's own encoding; having passed
        // refusedName(), they are relative and have no ".." part.
        const fs::path target = into / fs::u8path(entry.name);
        if (entry.folder) {
            fs::create_directories(target, ec);
            if (ec) {
                problem = target.string() + ": " + ec.message();
                return false;
            }
            continue;
        }
        // An archive may list a file before its folder, or leave the folder out, so the parent is
        // made here as well.
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            problem = target.parent_path().string() + ": " + ec.message();
            return false;
        }
        EntryPtr file(zip_fopen_index(archive.get(), entry.index, 0));
        // Replaces an existing file; if a name occurs twice in the archive, the later entry wins.
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!file || !out) {
            problem = shown + ": " + entry.name + ": " +
                      (file ? "cannot write " + target.string() : zip_error_strerror(zip_get_error(archive.get())));
            return false;
        }
        // Never more than the entry claims, whatever its data says.
        zip_uint64_t written = 0;
        while (true) {
            const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
            if (got < 0) {
                problem = shown + ": " + entry.name + ": " + zip_error_strerror(zip_file_get_error(file.get()));
                return false;
            }
            if (got == 0) {
                break;
            }
            written += static_cast<zip_uint64_t>(got);
            // Tested before the write, so the piece that goes over the claimed size never reaches
            // the disk.
            if (written > entry.size) {
                problem = shown + ": " + entry.name + " holds more than it claims; nothing installed";
                return false;
            }
            out.write(buffer.data(), got);
        }
        // Closing flushes the rest. A failed write inside the loop leaves the stream in its error
        // state, so this one test covers those as well.
        out.close();
        if (!out) {
            problem = "cannot write " + target.string();
            return false;
        }
    }
    return true;
}

#else

// Built without libzip: fails for every archive and touches neither the folder nor the counters.
bool SkinArchive::unpack(const std::filesystem::path& zipPath, const std::filesystem::path&)
{
    problem = zipPath.string() + ": this nalvu-skin reads no .zip archives; unpack it and install its folder";
    return false;
}

#endif
