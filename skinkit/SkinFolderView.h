#pragma once

#include <filesystem>
#include <string>

// Makes a skin folder appear as "skin" in the working directory, as Nalvu
// sees its skin folder, for as long as the view lives. A folder already
// called "skin" is used where it is (the tool moves to its parent); any
// other is linked as "skin" from a fresh temporary directory, or on Windows,
// where a link needs rights few users have, the skin `name` (its definition
// and its folder) is copied there. The previous working directory comes back
// at the end.
class SkinFolderView {
public:
    SkinFolderView(const std::filesystem::path& folder, const std::string& name);
    ~SkinFolderView();
    SkinFolderView(const SkinFolderView&) = delete;
    SkinFolderView& operator=(const SkinFolderView&) = delete;

    bool ok = false;
    std::string problem; // why the view could not be made

private:
    std::filesystem::path previous;
    std::filesystem::path scratch; // the temporary directory, if one was made
};
