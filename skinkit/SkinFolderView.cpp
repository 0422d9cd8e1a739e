#include "SkinFolderView.h"

#include <system_error>

#ifndef _WIN32
#include <cstdlib>
#include <string>
#endif

namespace fs = std::filesystem;

SkinFolderView::SkinFolderView(const fs::path& folder)
{
    std::error_code ec;
    previous = fs::current_path(ec);
    if (ec) {
        problem = "cannot tell the current folder: " + ec.message();
        return;
    }
    if (folder.filename() == "skin") {
        fs::current_path(folder.parent_path(), ec);
        if (ec) {
            problem = "cannot enter " + folder.parent_path().string() + ": " + ec.message();
            return;
        }
        ok = true;
        return;
    }
#ifdef _WIN32
    problem = "the skin's folder must be called \"skin\" here";
#else
    std::string name = (fs::temp_directory_path(ec) / "nalvu-skin.XXXXXX").string();
    if (ec || !mkdtemp(&name[0])) {
        problem = "cannot make a temporary folder";
        return;
    }
    scratch = name;
    fs::create_directory_symlink(folder, scratch / "skin", ec);
    if (!ec) {
        fs::current_path(scratch, ec);
    }
    if (ec) {
        problem = "cannot link " + folder.string() + " as a skin folder: " + ec.message();
        return;
    }
    ok = true;
#endif
}

SkinFolderView::~SkinFolderView()
{
    std::error_code ec;
    if (!previous.empty()) {
        fs::current_path(previous, ec);
    }
    if (!scratch.empty()) {
        // The link only, never what it points to.
        fs::remove(scratch / "skin", ec);
        fs::remove(scratch, ec);
    }
}
