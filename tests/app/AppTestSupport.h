#pragma once

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Each test gets its own per-user data folder, so the settings file of one
// test never leaks into the next, and a log that the test can read.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override { setEnvironment("XDG_DATA_HOME", dataHome.string().c_str()); }

    void writeSettings(const std::string& bytes) { writeFile(dataHome / "Kivikorento" / "Nalvu" / "mem.nvk", bytes); }

    TempFolder scratch{"nalvu-app"};
    const std::filesystem::path dataHome = scratch.path;
    LogCapture log;
};
