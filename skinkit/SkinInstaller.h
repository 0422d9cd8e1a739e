#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

class InstallLock;

// `nalvu-skin install`, `remove` and `list`: skins in the user's own skin
// folder, beside "mem.nvk", which needs no rights beyond the user's. A skin
// is installed only when `check` finds no error in it, and it appears there
// only once it is complete: its files are gathered in a folder beside the
// skin folder and moved in with a rename, the definition first and the
// folder (which is what Nalvu lists) last.
class SkinInstaller {
public:
    static constexpr int DONE = 0;
    static constexpr int REFUSED = 1;    // errors in the skin, or a name that is taken
    static constexpr int UNREADABLE = 2; // no skin at PATH

    // Where the skins are: the user's skin folder and the program's
    // ("skin" beside the program; the kit is installed beside Nalvu).
    SkinInstaller();

    // PATH: a skin's definition file or folder, or a .zip holding one skin
    // (NAME.nvk beside the folder NAME, at its top or inside one folder).
    // An installed skin of that name is replaced only when `force` is set.
    int install(const std::string& path, bool force, std::ostream& out, std::ostream& err);
    // Takes skin NAME out of the user's folder.
    int remove(const std::string& name, std::ostream& out, std::ostream& err);
    // Every skin Nalvu offers, with where it is and which copy is used.
    int list(std::ostream& out);

    std::filesystem::path userFolder;    // empty when there is no per-user folder
    std::filesystem::path programFolder; // empty when the program's folder is unknown
    std::string userFolderProblem;       // why userFolder is empty

    // The names of the skin folders in `folder`, as Nalvu lists them there.
    static std::vector<std::string> skinsIn(const std::filesystem::path& folder);

private:
    std::filesystem::path staging() const;
    // Takes the user folder's install lock and clears what interrupted
    // installs left; false, having said why on `err`, when it cannot.
    bool lockFolder(InstallLock& lock, std::ostream& err) const;
    bool placeSkin(const std::filesystem::path& from, const std::string& name, bool force, std::ostream& err);
};
