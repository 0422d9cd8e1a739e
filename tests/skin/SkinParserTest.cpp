// Definition texts in, States out.
#include "skin/SkinParser.h"
#include "pet/PetTestSupport.h"
#include "skin/SkinLoader.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Parses `text` into a Pet's States. The working directory holds no skin
// folder, so frames and sounds are simply missing.
std::unique_ptr<Pet> parse(const std::string& text)
{
    TempWorkDir dir;
    LogCapture quiet;
    auto pet = std::make_unique<Pet>();
    pet->states = SkinLoader("fixture").loadDefinition(text).states;
    return pet;
}

// What one State should hold after carry-over and clamping, not what its record literally says: a
// count of -3 is expected as 0. The strings are std::string so that a NUL inside a name is
// compared too.
struct Expected {
    std::string name;
    std::string img_name;
    int32_t count;
    int32_t interval;
    int32_t x;
    int32_t y;
    std::string sound;
    bool loop;
};

struct ParseCase {
    const char* label;
    std::string text;
    std::vector<Expected> states;
};

using namespace std::string_literals;

// A count, interval, x, y or img_name left out of a record keeps the value of the record before; a
// sound is dropped once its State is built. An empty line first ends the record and then acts as
// an empty value for the last key. With count=3, x=1, an empty line and name=b, the first State
// has x 1, the empty line sets x to 0, and b gets count 3 and x 0. A line holding just CR is not
// empty, so it ends no record. The end of the text finishes the last record but drops a line
// without a line feed.
const ParseCase parseCases[] = {
    {"two records; the last needs no empty line",
     "name=a\nimg_name=i\ncount=2\ninterval=100\nx=1\ny=-2\nsound=s.wav\nloop=1\n\nname=b\n",
     {{"a", "i", 2, 100, 1, -2, "s.wav", true}, {"b", "i", 2, 100, 1, -2, "", false}}},
    {"CRLF gives one State named with a trailing CR",
     "name=stay\r\nimg_name=paikka\r\ncount=1\r\n\r\nname=drop\r\ninterval=5\r\n",
     {{"drop\r", "paikka\r", 0, 5, 0, 0, "", false}}},
    {"blanks around = make a key that is ignored",
     "name=a\nx = 5\nname = b\ny=3\n",
     {{"a", "", 0, 0, 0, 3, "", false}}},
    {"count of digits then letters", "name=a\ncount=12abc\n", {{"a", "", 12, 0, 0, 0, "", false}}},
    {"empty count is 0", "name=a\ncount=7\ncount=\n", {{"a", "", 0, 0, 0, 0, "", false}}},
    {"negative count gives no frames", "name=a\ncount=-3\n", {{"a", "", 0, 0, 0, 0, "", false}}},
    {"atoi white space and sign", "name=a\ninterval= \t+42\nx=\v-7z\ny=--1\n", {{"a", "", 0, 42, -7, 0, "", false}}},
    {"loop in hex reads 0", "name=a\nsound=s\nloop=0x1\n", {{"a", "", 0, 0, 0, 0, "s", false}}},
    {"any nonzero loop loops",
     "name=a\nsound=s\nloop=-2\n\nname=b\nsound=t\nloop=9x\n",
     {{"a", "", 0, 0, 0, 0, "s", true}, {"b", "", 0, 0, 0, 0, "t", true}}},
    {"left-out count is reused",
     "name=a\ncount=3\nx=1\n\nname=b\n",
     {{"a", "", 3, 0, 1, 0, "", false}, {"b", "", 3, 0, 0, 0, "", false}}},
    {"count as the last line is cleared by the empty line",
     "name=a\nx=1\ncount=3\n\nname=b\n",
     {{"a", "", 3, 0, 1, 0, "", false}, {"b", "", 0, 0, 1, 0, "", false}}},
    {"last line without a line feed is not applied",
     "name=a\ny=5\nx=1\n\nname=b\ny=9",
     {{"a", "", 0, 0, 1, 5, "", false}, {"b", "", 0, 0, 0, 5, "", false}}},
    {"several empty lines act as one",
     "name=a\nx=4\n\n\n\nname=b\n",
     {{"a", "", 0, 0, 4, 0, "", false}, {"b", "", 0, 0, 0, 0, "", false}}},
    {"a record without a name is not built and its sound carries",
     "img_name=i\nsound=s.wav\nloop=1\n\nname=b\n",
     {{"b", "i", 0, 0, 0, 0, "s.wav", false}}},
    {"a line without = replaces the name", "name=a\nhello\n", {{"hello", "", 0, 0, 0, 0, "", false}}},
    {"several = take the middle text as key", "name=q\nname=x=7\nfoo=name=r\n", {{"r", "", 0, 0, 7, 0, "", false}}},
    {"sound ends at NUL; names keep it", "name=a\0b\nsound=ab\0cd\n"s, {{"a\0b"s, "", 0, 0, 0, 0, "ab", false}}},
    {"numbers out of range saturate",
     "name=a\ninterval=99999999999999999999\nx=-2147483649\ny=2147483648\n",
     {{"a", "", 0, INT_MAX, INT_MIN, INT_MAX, "", false}}},
    {"the int32 limits themselves",
     "name=a\nx=-2147483648\ny=2147483647\n",
     {{"a", "", 0, 0, INT_MIN, INT_MAX, "", false}}},
    {"empty text", "", {}},
    {"only empty lines", "\n\n\n\n", {}},
    {"no line feed at all", "name=a", {}},
};

class ParserTable : public ::testing::TestWithParam<ParseCase> { };

// GoogleTest finds this overload through the namespace of ParseCase and prints the label for a
// case, in place of the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.label;
}

TEST_P(ParserTable, BuildsTheExpectedStates)
{
    const ParseCase& c = GetParam();
    auto pet = parse(c.text);
    ASSERT_EQ(pet->states.size(), c.states.size());
    for (size_t i = 0; i < c.states.size(); ++i) {
        const State& got = *pet->states[i];
        const Expected& want = c.states[i];
        SCOPED_TRACE("State " + std::to_string(i));
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.img_name, want.img_name);
        EXPECT_EQ(got.count, want.count);
        // A frame whose image is missing still takes its place in the list, so the size follows
        // count even though no image exists here.
        EXPECT_EQ(got.frames.size(), size_t(want.count));
        EXPECT_EQ(got.interval, want.interval);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.sound, want.sound);
        EXPECT_EQ(got.clip.loop, want.loop);
    }
}

INSTANTIATE_TEST_SUITE_P(Skin, ParserTable, ::testing::ValuesIn(parseCases));

// atoi is the reference only for values that fit an int, since its behavior is undefined beyond
// that; the saturating cases are compared with the limits themselves. Both read "\n\t 3x" as 3,
// and "+-3" and "0x10" as 0.
TEST(SkinParser, ParseNumberMatchesAtoiInRange)
{
    const char* texts[] = {"0",   "42",  "-42", "+7",         "  12",        "\n\t 3x", "abc", "",     "- 1",
                           "1 2", "007", "-0",  "2147483647", "-2147483648", "12abc",   "\r5", "0x10", "+-3"};
    for (const char* text : texts) {
        EXPECT_EQ(SkinParser::parseNumber(text), std::atoi(text)) << '"' << text << '"';
    }
    EXPECT_EQ(SkinParser::parseNumber("2147483648"), INT_MAX);
    EXPECT_EQ(SkinParser::parseNumber("-2147483649"), INT_MIN);
    EXPECT_EQ(SkinParser::parseNumber(std::string(5000, '9')), INT_MAX);
    EXPECT_EQ(SkinParser::parseNumber("-" + std::string(5000, '9')), INT_MIN);
}

// What a skin checker learns from the parser: each line as it is applied,
// and the line each field of a finished record came from.
TEST(SkinParser, TellsTheLineOfEveryField)
{
    std::vector<SkinParser::Line> lines;
    std::vector<std::pair<int32_t, std::array<int32_t, RECORD_KEY_TOTAL>>> records;
    SkinParser parser;
    parser.onLine = [&lines](const SkinParser::Line& line) { lines.push_back(line); };
    parser.onRecord = [&](const StateRecord&) { records.emplace_back(parser.pendingStart, parser.pendingLines); };
    for (char c : "name=a\ncount=3\nx=1\n\nname=b\ny=2\nfoo\na=b=c\n"s) {
        parser.feed(c);
    }
    // No empty line follows the last record, so it takes finish to hand it to onRecord.
    parser.finish();

    struct Seen {
        int32_t number;
        std::string key;
        std::string value;
        int32_t equalsSigns;
        int keyIndex;
    };
    const Seen expected[] = {
        {1, "name", "a", 1, 0}, {2, "count", "3", 1, 2}, {3, "x", "1", 1, 4},   {4, "x", "", 0, 4},
        {5, "name", "b", 1, 0}, {6, "y", "2", 1, 5},     {7, "y", "foo", 0, 5}, {8, "b", "c", 2, -1},
    };
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].number, expected[i].number);
        EXPECT_EQ(lines[i].key, expected[i].key);
        EXPECT_EQ(lines[i].value, expected[i].value);
        EXPECT_EQ(lines[i].equalsSigns, expected[i].equalsSigns);
        EXPECT_EQ(lines[i].keyIndex, expected[i].keyIndex);
    }
    // name, img_name, count, interval, x, y, sound, loop; 0: never set.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].first, 1);
    EXPECT_EQ(records[0].second, (std::array<int32_t, RECORD_KEY_TOTAL>{1, 0, 2, 0, 3, 0, 0, 0}));
    // "b" keeps count from line 2, took x from the empty line 4 and y from
    // the line without "=".
    EXPECT_EQ(records[1].first, 4);
    EXPECT_EQ(records[1].second, (std::array<int32_t, RECORD_KEY_TOTAL>{5, 0, 2, 0, 4, 7, 0, 0}));
    EXPECT_EQ(SkinParser::findKey("img_name"), int(RecordKey::IMG_NAME));
    EXPECT_EQ(SkinParser::findKey("Count"), -1);
}

TEST(SkinParser, BuiltinDefinitionGivesSeventeenRecordsInOrder)
{
    // Binary mode prevents line-end translation on reading, which could shift the size checked
    // below.
    std::ifstream file(NALVU_SOURCE_DIR "/src/assets/skins/Tavallinen/definition.nvk", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that could not be opened reads as empty text and stops the test here.
    ASSERT_EQ(text.size(), 1059u);
    auto pet = parse(text);
    // The order matters beyond this list: the checks below pick States by index, such as 7 for
    // bark, 15 for flop and 16 for hang.
    const char* names[] = {"jump", "pee",   "roll_left", "roll_right", "notice", "tongue", "crunch", "bark", "jump_end",
                           "left", "right", "fast_left", "fast_right", "drop",   "stay",   "flop",   "hang"};
    ASSERT_EQ(pet->states.size(), 17u);
    for (size_t i = 0; i < 17; ++i) {
        EXPECT_EQ(pet->states[i]->name, names[i]);
    }
    const State& hang = *pet->states[16];
    EXPECT_EQ(hang.img_name, "roikkuu");
    EXPECT_EQ(hang.count, 1);
    EXPECT_EQ(hang.interval, 1000);
    const State& bark = *pet->states[7];
    EXPECT_EQ(bark.sound, "roh2.wav");
    EXPECT_TRUE(bark.clip.loop);
    EXPECT_EQ(pet->states[15]->sound, "tomsmaahan.wav");
    EXPECT_FALSE(pet->states[15]->clip.loop);
    EXPECT_EQ(pet->states[0]->y, -7);
    EXPECT_EQ(pet->states[13]->y, 10);
}

TEST(SkinParser, BinaryJunkNeverReadsPastItsInput)
{
    std::string junk;
    uint32_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        // The fixed seed and unsigned arithmetic that wraps at 2^32 give the same noise in each
        // run, so a failure can be repeated. The byte is taken from bits 16 to 23 because the low
        // bits of such a generator have short periods.
        seed = seed * 1103515245u + 12345u;
        junk.push_back(char(seed >> 16));
    }
    // Make records likely: sprinkle keys and line breaks among the noise.
    for (size_t i = 0; i + 40 < junk.size(); i += 997) {
        // The text is exactly 12 characters long, so the junk keeps its size. Its two line feeds
        // end whatever record the noise had begun, and the cut-off key runs on into noise.
        junk.replace(i, 12, "\n\nname=z\ncou");
    }
    auto pet = parse(junk);
    for (const auto& state : pet->states) {
        EXPECT_FALSE(state->name.empty());
        EXPECT_GE(state->count, 0);
        EXPECT_LE(uint64_t(state->count), SkinLoader::MAX_SKIN_FRAMES);
        EXPECT_EQ(state->frames.size(), size_t(state->count));
    }
}

TEST(SkinParser, MegabyteLineAndNulBytes)
{
    const std::string big(1 << 20, 'a');
    // The s suffix keeps the NUL bytes of the tail. The count of 2^20 sevens saturates and is then
    // cut down to MAX_SKIN_FRAMES, while the name keeps all its 1048576 characters.
    auto pet = parse("name=" + big + "\ncount=" + std::string(1 << 20, '7') + "\n\n\0name=\0\n\0\0"s);
    ASSERT_GE(pet->states.size(), 1u);
    EXPECT_EQ(pet->states[0]->name, big);
    EXPECT_EQ(uint64_t(pet->states[0]->count), SkinLoader::MAX_SKIN_FRAMES);
}

} // namespace
