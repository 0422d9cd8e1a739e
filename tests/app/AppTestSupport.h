#pragma once

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Each test gets its own per-user data folder, so the settings file of one
// test never leaks into the next, and a log that the test can read.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataHome = std::filesystem::temp_directory_path() /
                   ("nalvu-app-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(dataHome);
        std::filesystem::create_directories(dataHome);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", dataHome.c_str(), true);
        SDL_GetLogOutputFunction(&previousLog, &previousLogData);
        SDL_SetLogOutputFunction(&AppTest::collect, this);
    }

    void TearDown() override
    {
        SDL_SetLogOutputFunction(previousLog, previousLogData);
        std::filesystem::remove_all(dataHome);
    }

    void writeSettings(const std::string& bytes)
    {
        const auto dir = dataHome / "Kivikorento" / "Nalvu";
        std::filesystem::create_directories(dir);
        FILE* f = std::fopen((dir / "mem.nvk").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    int logged(const std::string& text) const
    {
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++n;
        }
        return n;
    }

    std::filesystem::path dataHome;
    std::string log;

private:
    static void SDLCALL collect(void* data, int, SDL_LogPriority, const char* message)
    {
        static_cast<AppTest*>(data)->log.append(message).append("\n");
    }
    SDL_LogOutputFunction previousLog = nullptr;
    void* previousLogData = nullptr;
};
