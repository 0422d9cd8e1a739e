#pragma once

#include <filesystem>
#include <string>

// A fresh empty folder of its own under the system's temporary folder,
// removed with everything in it when the TempFolder goes.
class TempFolder {
public:
    // `prefix` starts the folder's name, so a folder left behind by a
    // crashed test tells whose it was.
    explicit TempFolder(const std::string& prefix = "nalvu-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path path;
};

// A TempFolder that is the working directory while it lives: the skin loader
// and the font lookup read relative paths.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    TempFolder folder;
    std::filesystem::path path; // the folder's path

private:
    std::filesystem::path previous;
};
