#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// A skin packed as a .zip, read with zlib's minizip. Every entry is looked at before
// anything is written: an entry that would land outside the folder it is
// unpacked into (an absolute path, a ".." part, a backslash that Windows
// takes for a separator), a link, an encrypted entry, a skin definition
// larger than Nalvu reads, or an archive that would unpack to more entries
// or bytes than a skin can use is refused as a whole, with nothing written.
// Entry names are shown with their control bytes escaped.
class SkinArchive {
public:
    // A skin may have 20,000 frames; its folders and sounds come on top.
    static constexpr uint64_t MAX_ENTRIES = 25000;
    // Frames are compressed pictures whose decoded pixels a skin may have
    // 256 MB of; no skin needs more on disk than that.
    static constexpr uint64_t MAX_UNPACKED_BYTES = 256ull << 20;

    // Unpacks the archive at `zipPath` into the existing folder `into`.
    // False, with `problem` saying why (naming the entry), when the file is
    // no zip archive, an entry is refused, or reading or writing fails; a
    // failure while writing may leave part of the files in `into`.
    bool unpack(const std::filesystem::path& zipPath, const std::filesystem::path& into);

    std::string problem;
    uint64_t entries = 0;       // entries of the archive
    uint64_t unpackedBytes = 0; // the sizes its entries claim, added up
};
