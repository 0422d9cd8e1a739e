#pragma once

#include "CheckContext.h"

// A folder skin's files: the folder the menu lists it by, files and folders
// that no State uses (and why a frame file is not one), and names that
// Nalvu for Windows refuses.
class FolderCheck {
public:
    explicit FolderCheck(CheckContext& context);
    void run();

private:
    CheckContext& context;
    void checkFiles();
    void checkWindowsNames();
};
