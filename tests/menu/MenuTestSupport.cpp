#include "MenuTestSupport.h"

#include <SDL3_ttf/SDL_ttf.h>

#include <fstream>
#include <iterator>
#include <stdlib.h>

namespace fs = std::filesystem;

namespace {

void SDLCALL collectLog(void* userdata, int, SDL_LogPriority, const char* message)
{
    static_cast<std::vector<std::string>*>(userdata)->push_back(message);
}

} // namespace

void MenuTest::SetUp()
{
    std::string pattern = (fs::temp_directory_path() / "nalvu-menu-XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    temp = pattern;
    fs::create_directories(temp / "data");
    fs::create_directories(titleRoot());
    // SDL's user storage lives under $XDG_DATA_HOME/<org>/<app>/.
    setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
    // Storage, surfaces and fonts need no SDL subsystem, so no video driver either.
    ASSERT_TRUE(SDL_Init(0)) << SDL_GetError();
    useDataHome(temp / "data");
    ASSERT_TRUE(TTF_Init()) << SDL_GetError();
    SDL_GetLogOutputFunction(&previousLog, &previousLogData);
    SDL_SetLogOutputFunction(collectLog, &logLines);
}

void MenuTest::TearDown()
{
    SDL_SetLogOutputFunction(previousLog, previousLogData);
    TTF_Quit();
    SDL_Quit();
    std::error_code ignored;
    fs::remove_all(temp, ignored);
}

void MenuTest::useDataHome(const fs::path& folder)
{
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", folder.c_str(), true);
}

fs::path MenuTest::storageDir() const
{
    return temp / "data" / "Kivikorento" / "Nalvu";
}

fs::path MenuTest::settingsPath() const
{
    return storageDir() / "mem.nvk";
}

fs::path MenuTest::titleRoot() const
{
    return temp / "program";
}

void MenuTest::makeSkinFolders(const std::vector<std::string>& names) const
{
    for (const std::string& name : names) {
        fs::create_directories(titleRoot() / "skin" / fs::u8path(name));
    }
}

bool MenuTest::logged(const std::string& prefix) const
{
    for (const std::string& line : logLines) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            return true;
        }
    }
    return false;
}

std::string MenuTest::logText() const
{
    std::string all;
    for (const std::string& line : logLines) {
        all += line + "\n";
    }
    return all;
}

std::string readFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Uint32 pixelAt(SDL_Surface* surface, int x, int y)
{
    const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 value;
    SDL_memcpy(&value, row + x * 4, 4);
    return value;
}
