/*
 * Gives a folder the relative path "skin" by changing the working directory, which the destructor
 * sets back. `ok` turns true only once the change has worked. The working directory belongs to the
 * whole process, so other relative paths resolve differently while a view lives.
 */
#include "SkinFolderView.h"

#include <system_error>

#ifdef _WIN32
#include <random>
#else
#include <cstdlib>
#endif

namespace fs = std::filesystem;

SkinFolderView::SkinFolderView(const fs::path& folder, [[maybe_unused]] const std::string& name)
{
    std::error_code ec;
    previous = fs::current_path(ec);
    if (ec) {
        problem = "cannot tell the current folder: " + ec.message();
        return;
    }
    // For "/a/skin" the tool moves to "/a". A path ending in a slash has an empty filename and
    // takes the longer way below.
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
    scratch = fs::temp_directory_path(ec) / ("nalvu-skin." + std::to_string(std::random_device{}()));
    if (ec || !fs::create_directories(scratch / "skin", ec)) {
        problem = "cannot make a temporary folder";
        // Cleared so that the destructor does not delete a folder that was not made here.
        scratch.clear();
        return;
    }
    // What is missing stays missing: the check reports it as Nalvu would.
    const fs::path definition = folder / fs::u8path(name + ".nvk");
    if (fs::exists(definition, ec)) {
        fs::copy_file(definition, scratch / "skin" / definition.filename(), ec);
    }
    if (!ec && fs::is_directory(folder / fs::u8path(name), ec)) {
        fs::copy(folder / fs::u8path(name), scratch / "skin" / fs::u8path(name), fs::copy_options::recursive, ec);
    }
    if (!ec) {
        fs::current_path(scratch, ec);
    }
    if (ec) {
        problem = "cannot copy the skin " + name + " from " + folder.u8string() + ": " + ec.message();
        return;
    }
    ok = true;
#else
    // mkdtemp replaces the X's in place, so it needs a writable string.
    std::string made = (fs::temp_directory_path(ec) / "nalvu-skin.XXXXXX").string();
    if (ec || !mkdtemp(&made[0])) {
        problem = "cannot make a temporary folder";
        return;
    }
    scratch = made;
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
    // Goes back first, since a directory in use as the working directory may refuse to be removed.
    if (!previous.empty()) {
        fs::current_path(previous, ec);
    }
    if (!scratch.empty()) {
#ifdef _WIN32
        // The copy, made here.
        fs::remove_all(scratch, ec);
#else
        // The link only, never what it points to.
        fs::remove(scratch / "skin", ec);
        // Removes only an empty directory, so anything else in it would survive.
        fs::remove(scratch, ec);
#endif
    }
}
