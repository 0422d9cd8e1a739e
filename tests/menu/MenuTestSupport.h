#pragma once

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// A fresh temporary folder for each test as SDL's per-user data folder,
// SDL and SDL_ttf started with it, and every SDL_Log line collected.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Points SDL's per-user data folder at `folder` (SDL keeps its own copy
    // of the environment once started, so both are set).
    static void useDataHome(const std::filesystem::path& folder);
    // The folder that holds "mem.nvk".
    std::filesystem::path storageDir() const;
    std::filesystem::path settingsPath() const;
    // A folder to use as the program's own folder, for skin discovery.
    std::filesystem::path titleRoot() const;
    // Creates the directories "skin/<name>" under titleRoot().
    void makeSkinFolders(const std::vector<std::string>& names) const;

    // True when one logged line starts with `prefix`.
    bool logged(const std::string& prefix) const;
    std::string logText() const;

    std::filesystem::path temp;
    std::vector<std::string> logLines;

private:
    SDL_LogOutputFunction previousLog = nullptr;
    void* previousLogData = nullptr;
};

std::string readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, const std::string& bytes);

// The pixel at (x, y) of a surface in the widgets' format, as 0xAABBGGRR.
Uint32 pixelAt(SDL_Surface* surface, int x, int y);
