// Which names from skin texts and settings may become paths.
#include "skin/SkinPath.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(SkinPath, SkinNames)
{
    // Good under both rules, bad under both, and good only where ":" and
    // the backslash are ordinary characters.
    const std::string good[] = {"Foo", "My skin", "a.b", "a..b", "Tavallinen ", "ääkköset"};
    const std::string bad[] = {"", ".", "..", "../x", "a/b", "/abs", "x\n", "x\0y"s, "tab\there", "\x7f"};
    const std::string posixOnly[] = {"a:b", "C:x", "a\\b", "..\\x", "\\x"};
    for (const std::string& name : good) {
        EXPECT_TRUE(isSafeSkinName(name, PathRules::POSIX)) << name;
        EXPECT_TRUE(isSafeSkinName(name, PathRules::WINDOWS)) << name;
    }
    for (const std::string& name : bad) {
        EXPECT_FALSE(isSafeSkinName(name, PathRules::POSIX)) << name;
        EXPECT_FALSE(isSafeSkinName(name, PathRules::WINDOWS)) << name;
    }
    for (const std::string& name : posixOnly) {
        EXPECT_TRUE(isSafeSkinName(name, PathRules::POSIX)) << name;
        EXPECT_FALSE(isSafeSkinName(name, PathRules::WINDOWS)) << name;
    }
}

TEST(SkinPath, ImageAndSoundNames)
{
    const std::string good[] = {"paikka", "roh.wav", "sub/dir", "a..b", "...", "", "x.y/z.wav"};
    const std::string bad[] = {"..", "../x", "a/../../b", "x/..", "/etc", "x\r", "x\0y"s, "\x1b[0m"};
    const std::string posixOnly[] = {"a\\..\\b", "\\x", "C:x", "a:b", "..\\x", "sub\\dir"};
    for (const std::string& part : good) {
        EXPECT_TRUE(isSafeSkinPart(part, PathRules::POSIX)) << part;
        EXPECT_TRUE(isSafeSkinPart(part, PathRules::WINDOWS)) << part;
    }
    for (const std::string& part : bad) {
        EXPECT_FALSE(isSafeSkinPart(part, PathRules::POSIX)) << part;
        EXPECT_FALSE(isSafeSkinPart(part, PathRules::WINDOWS)) << part;
    }
    for (const std::string& part : posixOnly) {
        EXPECT_TRUE(isSafeSkinPart(part, PathRules::POSIX)) << part;
    }
    // Under Windows rules the backslash separates and ":" names a drive.
    for (const std::string& part : {"a\\..\\b"s, "\\x"s, "C:x"s, "a:b"s, "..\\x"s}) {
        EXPECT_FALSE(isSafeSkinPart(part, PathRules::WINDOWS)) << part;
    }
    EXPECT_TRUE(isSafeSkinPart("sub\\dir", PathRules::WINDOWS));
}

TEST(SkinPath, Paths)
{
    EXPECT_EQ(skinDefinitionPath("Foo"), "skin/Foo.nvk");
    EXPECT_EQ(skinFramePath("Foo", "paikka", 0), "skin/Foo/paikka/1.png");
    EXPECT_EQ(skinFramePath("Foo", "paikka", 11), "skin/Foo/paikka/12.png");
    EXPECT_EQ(skinSoundPath("Foo", "haukahdus", "roh.wav"), "skin/Foo/haukahdus/roh.wav");
}

} // namespace
