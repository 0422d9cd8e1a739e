// Which names from skin texts and settings may become paths.
#include "skin/SkinPath.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(SkinPath, SkinNames)
{
    const std::string good[] = {"Foo", "My skin", "a.b", "a..b", "Tavallinen ", "ääkköset"};
    const std::string bad[] = {"",     ".",   "..",  "../x",  "a/b",       "a\\b",
                               "/abs", "C:x", "x\n", "x\0y"s, "tab\there", "\x7f"};
    for (const std::string& name : good) {
        EXPECT_TRUE(isSafeSkinName(name)) << name;
    }
    for (const std::string& name : bad) {
        EXPECT_FALSE(isSafeSkinName(name)) << name;
    }
}

TEST(SkinPath, ImageAndSoundNames)
{
    const std::string good[] = {"paikka", "roh.wav", "sub/dir", "a..b", "...", "", "x.y/z.wav"};
    const std::string bad[] = {"..",  "../x", "a/../../b", "a\\..\\b", "x/..",    "/etc", "\\x",
                               "C:x", "a:b",  "x\r",       "x\0y"s,    "\x1b[0m", "..\\x"};
    for (const std::string& part : good) {
        EXPECT_TRUE(isSafeSkinPart(part)) << part;
    }
    for (const std::string& part : bad) {
        EXPECT_FALSE(isSafeSkinPart(part)) << part;
    }
}

TEST(SkinPath, Paths)
{
    EXPECT_EQ(skinDefinitionPath("Foo"), "skin/Foo.nvk");
    EXPECT_EQ(skinFramePath("Foo", "paikka", 0), "skin/Foo/paikka/1.png");
    EXPECT_EQ(skinFramePath("Foo", "paikka", 11), "skin/Foo/paikka/12.png");
    EXPECT_EQ(skinSoundPath("Foo", "haukahdus", "roh.wav"), "skin/Foo/haukahdus/roh.wav");
}

} // namespace
