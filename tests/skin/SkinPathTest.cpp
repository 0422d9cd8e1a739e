// Which names from skin texts and settings may become paths.
#include "skin/SkinPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

using Check = bool (*)(const std::string& name, PathRules rules);

// The verdict of `check` on each name under the Linux and the Windows rules.
void expectVerdicts(Check check, const std::vector<std::string>& names, bool posix, bool windows)
{
    for (const std::string& name : names) {
        EXPECT_EQ(check(name, PathRules::POSIX), posix) << name;
        EXPECT_EQ(check(name, PathRules::WINDOWS), windows) << name;
    }
}

TEST(SkinPath, SkinNames)
{
    // Good under both rules, bad under both, and good only where ":" and
    // the backslash are ordinary characters.
    expectVerdicts(isSafeSkinName, {"Foo", "My skin", "a.b", "a..b", "Tavallinen ", "ääkköset"}, true, true);
    expectVerdicts(isSafeSkinName, {"", ".", "..", "../x", "a/b", "/abs", "x\n", "x\0y"s, "tab\there", "\x7f"}, false,
                   false);
    expectVerdicts(isSafeSkinName, {"a:b", "C:x", "a\\b", "..\\x", "\\x"}, true, false);
}

TEST(SkinPath, ImageAndSoundNames)
{
    expectVerdicts(isSafeSkinPart, {"paikka", "roh.wav", "sub/dir", "a..b", "...", "", "x.y/z.wav"}, true, true);
    expectVerdicts(isSafeSkinPart, {"..", "../x", "a/../../b", "x/..", "/etc", "x\r", "x\0y"s, "\x1b[0m"}, false,
                   false);
    // Under Windows rules the backslash separates and ":" names a drive.
    expectVerdicts(isSafeSkinPart, {"a\\..\\b", "\\x", "C:x", "a:b", "..\\x"}, true, false);
    expectVerdicts(isSafeSkinPart, {"sub\\dir"}, true, true);
}

TEST(SkinPath, Paths)
{
    EXPECT_EQ(skinDefinitionPath("Foo"), "skin/Foo.nvk");
    EXPECT_EQ(skinFramePath("Foo", "paikka", 0), "skin/Foo/paikka/1.png");
    EXPECT_EQ(skinFramePath("Foo", "paikka", 11), "skin/Foo/paikka/12.png");
    EXPECT_EQ(skinSoundPath("Foo", "haukahdus", "roh.wav"), "skin/Foo/haukahdus/roh.wav");
}

} // namespace
