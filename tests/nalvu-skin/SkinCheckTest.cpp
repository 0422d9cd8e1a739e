// `nalvu-skin check` against small skins made here, each with the mistakes
// people make, and the exact lines it must print for them.
#include "SkinCheck.h"
#include "skin/SkinFixtures.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace std::string_literals;

// One State of a definition file, in the order of its lines. x and y are pixels moved per step,
// negative to the left and up: walk with x = 1 goes right, and jump with y = -7 rises. CLEAN fills
// the fields by position, so a field put in the middle would shift its values.
struct Record {
    std::string name;
    std::string img;
    int count;
    int interval;
    int x;
    int y;
};

// A skin with every role and one ordinary behaviour, which checks clean.
const Record CLEAN[] = {
    {"stay", "paikka", 2, 200, 0, 0},   {"walk", "kavely", 2, 200, 1, 0},      {"drop", "putoo", 2, 100, 0, 10},
    {"flop", "rojahdus", 2, 100, 0, 0}, {"jump", "hyppy", 2, 200, 0, -7},      {"jump_end", "lasku", 2, 200, 0, 9},
    {"hang", "roikkuu", 1, 1000, 0, 0}, {"fast_right", "juoksu", 2, 50, 5, 0}, {"fast_left", "juoksu2", 2, 50, -5, 0},
};

std::string text(const Record& r)
{
    // y comes last. Nalvu reads an empty line as the key above it with no value, so after each
    // record y becomes empty, and the next record's own y line sets it again. With count last, a
    // following record without a count would get 0, as one of the cases shows.
    return "name=" + r.name + "\nimg_name=" + r.img + "\ncount=" + std::to_string(r.count) +
           "\ninterval=" + std::to_string(r.interval) + "\nx=" + std::to_string(r.x) + "\ny=" + std::to_string(r.y) +
           "\n";
}

// The clean skin's records but those named, one empty line between records.
std::string cleanExcept(const std::set<std::string>& left_out)
{
    std::string out;
    for (const Record& r : CLEAN) {
        // A name that CLEAN does not hold is passed over silently, so a misspelt one leaves the
        // skin complete.
        if (!left_out.count(r.name)) {
            // The empty line goes before each record but the first, so the text ends right after
            // the last record's y line. Whoever appends a record has to start with a "\n" of their
            // own, or the two run together.
            out += (out.empty() ? "" : "\n") + text(r);
        }
    }
    return out;
}

// Writes skin/t.nvk and the clean skin's frames (4 x 4, one transparent
// pixel each).
void writeSkin(const std::string& definition)
{
    // The path is relative, so the caller needs a TempWorkDir in place first.
    writeFile("skin/t.nvk", definition);
    // The frames follow CLEAN and not the definition handed in. A case that renames or drops a
    // State therefore still has its folder on disk, and must expect the warning that no State uses
    // it.
    for (const Record& r : CLEAN) {
        // Frame files are numbered from 1 up to and including count, as a State looks for them.
        for (int i = 1; i <= r.count; ++i) {
            writeFile("skin/t/" + r.img + "/" + std::to_string(i) + ".png", fixture::rgbaPng(4, 4));
        }
    }
}

// What a run of the check comes to: its exit status and the findings that matter to the tables.
// Status 0 means that there were warnings at most, 1 that there was an error, and 2 that no skin
// could be read at all.
struct Result {
    int status;
    std::vector<std::string> lines; // errors and warnings, as printed
};

// Runs the check on one path, as a user would type it, and keeps the errors and warnings in the
// order of the report. Notes are left out, so a note that is added or reworded does not upset the
// tables.
Result check(const std::string& path)
{
    CheckReport report;
    const int status = SkinCheck(SkinSource::resolve(path)).run(report);
    Result result{status, {}};
    for (const CheckReport::Finding& finding : report.findings) {
        if (finding.level != CheckReport::Level::NOTE) {
            // Each finding is printed through a report of its own, so the tables compare the text
            // a user sees, with its path, line number and level, rather than the fields of a
            // Finding.
            CheckReport one;
            one.findings.push_back(finding);
            std::ostringstream out;
            one.writeText(out);
            // Only the first line is the finding; anything writeText puts after it is cut off.
            // Were there no line feed, find would give npos and substr would keep the whole text.
            result.lines.push_back(out.str().substr(0, out.str().find('\n')));
        }
    }
    return result;
}

// A row of the table: the skin to write and what the check must say about it. expected holds whole
// lines in their exact order, so both a change of wording and a change of order show up.
struct Case {
    const char* label;
    std::string definition;
    // Maps a path to the bytes to write there. A path among the clean frames replaces that frame,
    // any other one adds a file.
    std::map<std::string, std::string> files; // written after the clean frames
    int status;
    std::vector<std::string> expected;
};

const Case CASES[] = {
    {"clean", cleanExcept({}), {}, 0, {}},
    {"keys Nalvu ignores",
     text(CLEAN[0]) + "colour=red\nx = 1\nName=q\n\n" + cleanExcept({"stay"}),
     {},
     0,
     {
         "skin/t.nvk:7: warning: unknown key \"colour\": Nalvu ignores this line",
         "skin/t.nvk:8: warning: unknown key \"x \": Nalvu ignores this line; did you mean \"x\"? (a blank beside "
         "\"=\" is part of the key)",
         "skin/t.nvk:9: warning: unknown key \"Name\": Nalvu ignores this line; did you mean \"name\"?",
     }},
    {"values that read as something else",
     "name=walk\nimg_name=kavely\ncount=2abc\ninterval=\nx=0x10\ny=0\nsound=s.wav\nloop=yes\n\n" +
         cleanExcept({"walk"}),
     {{"skin/t/kavely/s.wav", fixture::wav(8000, 8, std::string(800, '\x80'))}},
     0,
     {
         "skin/t.nvk:3: warning: count value \"2abc\" is not a whole number: Nalvu reads it as 2",
         "skin/t.nvk:4: warning: \"interval=\" has no value: Nalvu reads it as 0",
         "skin/t.nvk:4: warning: State \"walk\" has interval 0: its frames change on every pass of Nalvu's loop, "
         "which then never rests and keeps a processor core busy while the dog is in it",
         "skin/t.nvk:5: warning: x value \"0x10\" is not a whole number: Nalvu reads it as 0",
         "skin/t.nvk:8: warning: loop value \"yes\" is not a whole number: Nalvu reads it as 0, so the sound plays "
         "once",
     }},
    {"values from the record before and from an empty line",
     "name=stay\nimg_name=paikka\ninterval=200\nx=0\ny=0\ncount=2\n\nname=walk\nimg_name=kavely\ninterval=200\nx=1\n"
     "y=0\n\nname=jump\nimg_name=hyppy\ncount=2\ninterval=200\ny=-7\n\n" +
         cleanExcept({"stay", "walk", "jump"}),
     {},
     1,
     {
         "skin/t.nvk:8: error: State \"walk\" has no frames, so nothing shows while the dog is in it: it has "
         "no count line, and the empty line 7 before it gave count an empty value (an empty line applies the "
         "key of the line above it), so count is 0",
         "skin/t.nvk:14: warning: State \"jump\": it has no x line and reuses x=1 from line 11",
         "skin/t/kavely: warning: no State uses this folder",
     }},
    {"a file saved with Windows line ends",
     cleanExcept({"hang"}) + "\nname=hang\r\nimg_name=roikkuu\r\ncount=1\r\ninterval=1000\r\nx=0\r\ny=0\r\n",
     {},
     1,
     {
         "skin/t.nvk:57: warning: the line ends in a carriage return (a file saved with Windows line ends): "
         "Nalvu keeps it in the value, so \"stay\\r\" is not \"stay\", and a line of only a carriage return "
         "does not end a record; save the file with plain line feeds",
         "skin/t.nvk:57: warning: State \"hang\\r\" is an ordinary behaviour: Nalvu gives a role only to the "
         "exact name \"hang\"",
         "skin/t.nvk:58: warning: 5 more lines end in a carriage return, this one first",
         "skin/t.nvk:58: error: State \"hang\\r\": refused image name \"roikkuu\\r\" of State \"hang\\r\": "
         "not a plain path inside the skin folder",
         "skin/t.nvk: warning: no \"hang\" State: picked up with the mouse, the dog goes on showing what it "
         "was doing",
         "skin/t/roikkuu: warning: no State uses this folder",
     }},
    {"a file saved with Windows line ends throughout",
     [] {
         // The text is built in place by a lambda that is called at once, because a table entry
         // has to be an expression.
         std::string crlf;
         for (char c : cleanExcept({})) {
             // Puts a carriage return before each line feed and copies the rest. The separators
             // between records then hold a carriage return too, so they are no longer empty and no
             // record ends. Each name line replaces the one before, which is why the last record,
             // fast_left, names the single State in the expected error.
             crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
         }
         return crlf;
     }(),
     {},
     1,
     {
         "skin/t.nvk: error: the file has Windows line ends (a carriage return before each line feed); Nalvu "
         "keeps the carriage return in every value, finds no empty line between records and builds a single "
         "State, \"fast_left\\r\", from the whole file, so the dog shows nothing of this skin. Save it with Unix line "
         "ends (line feeds only), for example with dos2unix skin/t.nvk",
     }},
    {"slips of the keyboard",
     "name=jump_edn\nimg_name=lasku\nimg_nmae=lasku\ncount=2\ninterval=200\nx=0\ny=0\n\nname=walk\nimg_name="
     "kavley\ncount=2\n"
     "interval=200\nx=0\ny=0\n\n" +
         cleanExcept({"jump_end", "walk"}),
     {},
     1,
     {
         "skin/t.nvk:1: warning: State \"jump_edn\" is an ordinary behaviour; did you mean \"jump_end\"? Nalvu "
         "gives that role only to the exact name",
         "skin/t.nvk:3: warning: unknown key \"img_nmae\": Nalvu ignores this line; did you mean \"img_name\"?",
         "skin/t.nvk:10: error: State \"walk\" frame 1: Nalvu cannot read skin/t/kavley/1.png: No such file or "
         "directory; the dog disappears while this frame is due",
         "skin/t.nvk:10: error: State \"walk\" frame 2: Nalvu cannot read skin/t/kavley/2.png: No such file or "
         "directory; the dog disappears while this frame is due",
         "skin/t.nvk:10: error: State \"walk\": there is no folder skin/t/kavley for its frames; did you mean "
         "\"kavely\"?",
         "skin/t.nvk: error: no \"jump_end\" State: a jump never ends: the dog rises out of the top of the screen "
         "and stays there",
         "skin/t/kavely: warning: no State uses this folder",
     }},
    {"two States of one name",
     cleanExcept({}) + "\n" + text(CLEAN[0]),
     {},
     0,
     {
         "skin/t.nvk:64: warning: a second State named \"stay\" (the first is on line 1): both are built, and "
         "where a name gives a role, the later State takes it",
     }},
    {"records that run together and lines without a key",
     "img_name=kavely\nsound=haukku.wav\n\n# my dog\n" + cleanExcept({}) +
         "\nname=roll\nname=spin\nimg_name=kavely\n"
         "count=2\ninterval=150\nx=0\ny=0\ny=0",
     {},
     1,
     {
         "skin/t.nvk:1: warning: lines 1 to 2 have no name line: Nalvu builds no State from them, and their "
         "values carry into the next record",
         "skin/t.nvk:4: warning: the line has no \"=\": Nalvu reads it as another \"sound\" line, \"sound=# "
         "my dog\"",
         "skin/t.nvk:4: error: State \"stay\": Nalvu cannot play skin/t/paikka/# my dog: No such file or "
         "directory; the State is silent",
         "skin/t.nvk:69: warning: a second name line in one record: \"spin\" replaces \"roll\" of line 68, so "
         "no State \"roll\" is built; a record ends at an empty line",
         "skin/t.nvk:75: warning: the last line has no line break after it: Nalvu never reads it",
     }},
    {"missing frame and sound",
     "name=stay\nimg_name=paikka\ncount=3\ninterval=200\nx=0\ny=0\nsound=huoh.wav\nloop=1\n\n" + cleanExcept({"stay"}),
     {},
     1,
     {
         "skin/t.nvk:2: error: State \"stay\" frame 3: Nalvu cannot read skin/t/paikka/3.png: No such file or "
         "directory; the dog disappears while this frame is due",
         "skin/t.nvk:7: error: State \"stay\": Nalvu cannot play skin/t/paikka/huoh.wav: No such file or "
         "directory; the State is silent",
     }},
    {"pictures Nalvu cannot read or keys by colour",
     cleanExcept({}),
     {{"skin/t/kavely/2.png", "GIF89a: not a picture Nalvu reads"},
      {"skin/t/hyppy/1.png", fixture::rgbBmp(4, 4)},
      {"skin/t/hyppy/2.png", fixture::rgbBmp(4, 4)},
      {"skin/t/lasku/1.png", fixture::rgbaPng(5000, 1)}},
     1,
     {
         "skin/t.nvk:9: error: State \"walk\" frame 2: Nalvu cannot read skin/t/kavely/2.png: it is not a PNG, "
         "BMP, JPEG or WebP file; the dog disappears while this frame is due",
         "skin/t.nvk:30: warning: State \"jump\": frames 1-2 have no alpha channel, so the colour of the "
         "top-left pixel, #ffffff, becomes transparent wherever it appears in them",
         "skin/t.nvk:37: error: State \"jump_end\" frame 1: frame skin/t/lasku/1.png is 5000x1 pixels; "
         "treating it as missing",
     }},
    {"frames of other sizes, without transparency, or empty",
     cleanExcept({}),
     {{"skin/t/kavely/2.png", fixture::rgbaPng(6, 4)},
      {"skin/t/roikkuu/1.png", fixture::rgbaPng(8, 8)},
      {"skin/t/rojahdus/1.png", fixture::rgbaPng(4, 4, 0xC81E1EFF, true)},
      {"skin/t/rojahdus/2.png", fixture::rgbaPng(4, 4, 0x00000000)}},
     1,
     {
         "skin/t.nvk:9: warning: State \"walk\": its frames differ in size (frame 1 4x4, frame 2 6x4): the "
         "window keeps its top-left corner, so the dog jumps as they change",
         "skin/t.nvk:23: error: State \"flop\" frame 2 is fully transparent: the dog disappears while it shows",
         "skin/t.nvk:23: warning: State \"flop\": frame 1 has no transparent pixel: the dog's window is a "
         "solid rectangle while it shows",
         "skin/t.nvk:44: warning: State \"hang\": its frames are 8x8, most of the skin's are 4x4: the window "
         "keeps its top-left corner, so the dog jumps when it enters this State",
     }},
    {"roles that are missing or move the wrong way",
     cleanExcept({"flop", "jump_end", "fast_right", "drop"}) +
         "\nname=fast_right\nimg_name=juoksu\ncount=2\ninterval=50\nx=-5\ny=0\n\nname=Drop\nimg_name=putoo\ncount=2\n"
         "interval=100\nx=0\ny=10\n",
     {},
     1,
     {
         "skin/t.nvk:40: warning: State \"fast_right\" has x=-5: it should run to the right (x above 0)",
         "skin/t.nvk:43: warning: State \"Drop\" is an ordinary behaviour: Nalvu gives a role only to the "
         "exact name \"drop\"",
         "skin/t.nvk:48: warning: State \"Drop\" has y=10: the dog drifts down 10 pixels every 25 ms (2000 "
         "before the next behaviour), and nothing stops it at the screen's edge",
         "skin/t.nvk: error: no \"drop\" State: the dog will not fall: it hangs in the air where it appears "
         "and wherever it is dropped, showing State \"Drop\"",
         "skin/t.nvk: error: no \"jump_end\" State: a jump never ends: the dog rises out of the top of the "
         "screen and stays there",
         "skin/t/lasku: warning: no State uses this folder",
         "skin/t/rojahdus: warning: no State uses this folder",
     }},
    {"a falling dog that never lands",
     cleanExcept({"drop"}) + "\nname=drop\nimg_name=putoo\ncount=2\ninterval=100\nx=0\ny=0\n",
     {},
     1,
     {
         "skin/t.nvk:62: error: State \"drop\" has y=0: a falling dog never reaches the ground and stays in "
         "the air",
     }},
    {"files and folders no State uses",
     cleanExcept({}),
     {{"skin/t/kavely/01.png", fixture::rgbaPng(4, 4)},
      {"skin/t/kavely/3.png", fixture::rgbaPng(4, 4)},
      {"skin/t/kavely/1.PNG", fixture::rgbaPng(4, 4)},
      {"skin/t/vanha/1.png", fixture::rgbaPng(4, 4)}},
     0,
     {
         "skin/t/kavely/01.png: warning: no State uses this file: frame files are numbered 1.png, 2.png, ... "
         "without leading zeros",
         "skin/t/kavely/1.PNG: warning: no State uses this file: frame files end in a lower-case \".png\"",
         "skin/t/kavely/3.png: warning: no State uses this file: frames past a State's count are not shown "
         "(State \"walk\" has count 2)",
         "skin/t/vanha: warning: no State uses this folder",
     }},
    {"names outside the skin folder or refused on Windows",
     cleanExcept({"walk"}) + "\nname=walk\nimg_name=../kavely\ncount=2\ninterval=200\nx=1\ny=0\n\nname=sit\n"
                             "img_name=a:b\ncount=1\ninterval=200\nx=0\ny=0\n",
     {{"skin/t/a:b/1.png", fixture::rgbaPng(4, 4)}},
     1,
     {
         "skin/t.nvk:58: error: State \"walk\": refused image name \"../kavely\" of State \"walk\": not a "
         "plain path inside the skin folder",
         "skin/t.nvk:65: warning: Nalvu for Windows refuses \"a:b\": there \":\" names a drive and \"\\\" "
         "separates folders",
         "skin/t/kavely: warning: no State uses this folder",
     }},
};

// Runs the one test body below once for each row of CASES, each time with a fresh fixture, so a
// failing row does not stop the others.
class CheckTable : public ::testing::TestWithParam<Case> { };

// GoogleTest finds this function through the type of its argument, so it has to stay in the
// namespace of Case. Without it a failing row would be described by the raw bytes of the struct
// instead of its label.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.label;
}

TEST_P(CheckTable, PrintsExactlyTheseFindings)
{
    const Case& c = GetParam();
    // Comes before any writing: the paths below are relative, and the folder keeps each row apart
    // from the files of the one before.
    TempWorkDir folder;
    writeSkin(c.definition);
    // Runs after writeSkin, so that a row's file wins over the clean frame of the same name, as
    // when 2.png of kavely becomes something that is no picture.
    for (const auto& [path, bytes] : c.files) {
        writeFile(path, bytes);
    }
    // The skin is named by its folder here, without the ".nvk"; the test of a skin outside a skin
    // folder names the definition file instead.
    const Result result = check("skin/t");
    // Joins the lines for the failure message, where one finding to a line is easier to read, or
    // to copy into the table, than a printed vector.
    std::string printed;
    for (const std::string& line : result.lines) {
        printed += line + "\n";
    }
    EXPECT_EQ(result.lines, c.expected) << printed;
    EXPECT_EQ(result.status, c.status);
}

// The rows get their test names from their position in CASES, so putting a row in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Kit, CheckTable, ::testing::ValuesIn(CASES));

} // namespace

namespace {

TEST(SkinCheck, BuiltinSkinsCheckClean)
{
    // Each built-in skin must pass without even a warning and is held to the same totals. A State,
    // frame or sound added to one of them makes the numbers below out of date.
    for (const BuiltinSkin& builtin : builtinSkins) {
        SCOPED_TRACE(builtin.name);
        CheckReport report;
        // The name alone is given, without a path or ".nvk", so this also covers finding a
        // built-in skin by its name.
        EXPECT_EQ(SkinCheck(SkinSource::resolve(builtin.name)).run(report), SkinCheck::CLEAN);
        EXPECT_EQ(report.count(CheckReport::Level::ERROR), 0);
        EXPECT_EQ(report.count(CheckReport::Level::WARNING), 0);
        EXPECT_EQ(report.stateCount, 17u);
        EXPECT_EQ(report.frameCount, 76u);
        EXPECT_EQ(report.soundCount, 2u);
    }
}

// Whole skins that cannot be read, or that Nalvu would never offer.
TEST(SkinCheck, SkinsThatCannotBeReadOrOffered)
{
    TempWorkDir folder;
    // Hides the Case of the table above within this test. It names a path to check in place of a
    // definition to write, since these skins differ in which of their parts exist.
    struct Case {
        const char* label;
        std::string path;
        int status;
        std::vector<std::string> expected;
    };
    // Three skins, each wrong as a whole: "nodef" has a folder but no definition, "nofolder" a
    // definition but no folder, and "Chibi" has both but bears the name of a built-in skin.
    writeFile("skin/nodef/paikka/1.png", fixture::rgbaPng(4, 4));
    writeFile("skin/nofolder.nvk", text(CLEAN[0]));
    writeFile("skin/Chibi.nvk", text(CLEAN[0]));
    std::filesystem::create_directories("skin/Chibi");
    // Status 2 stands where there is no single skin to read, 1 where one was found but has errors.
    // The folder of skins lists only Chibi and nofolder, because nodef has no definition file to
    // be named by. For Chibi the name is the only finding kept, though its folder is empty and its
    // State asks for two frames.
    const Case cases[] = {
        {"nothing there", "nowhere", 2, {"nowhere: error: no such file, folder or built-in skin"}},
        {"no definition beside the folder",
         "skin/nodef",
         2,
         {"skin/nodef.nvk: error: cannot read the definition: Couldn't open skin/nodef.nvk: No such file or "
          "directory"}},
        {"a folder of skins", "skin", 2, {"skin: error: a folder of skins (Chibi, nofolder): name one of them"}},
        {"no folder beside the definition",
         "skin/nofolder.nvk",
         1,
         {"skin/nofolder.nvk:2: error: State \"stay\" frame 1: Nalvu cannot read skin/nofolder/paikka/1.png: No "
          "such file or directory; the dog disappears while this frame is due",
          "skin/nofolder.nvk:2: error: State \"stay\" frame 2: Nalvu cannot read skin/nofolder/paikka/2.png: No "
          "such file or directory; the dog disappears while this frame is due",
          "skin/nofolder.nvk: error: there is no folder skin/nofolder beside it: the settings menu lists a skin by its "
          "folder, so Nalvu never offers this one"}},
        {"a built-in skin's name",
         "skin/Chibi",
         1,
         {"skin/Chibi.nvk: error: \"Chibi\" is the name of a built-in skin: Nalvu shows its own Chibi and never "
          "reads this one; give the definition file and the folder another name"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Not const, unlike the results of the other tests, because lines are taken out of it
        // below.
        Result result = check(c.path);
        // Only the findings about the skin as a whole and its first State.
        result.lines.erase(std::remove_if(result.lines.begin(), result.lines.end(),
                                          [](const std::string& line) {
                                              // These definitions hold just the State "stay", so
                                              // findings about absent roles would crowd the lists.
                                              // Such a line has both a quoted name after "no " and
                                              // the words State and colon behind it, as in: no
                                              // "drop" State: the dog will not fall. Both parts
                                              // are asked for so that other findings stay in;
                                              // "there is no folder", for one, has no quote after
                                              // "no ".
                                              return line.find("no \"") != std::string::npos &&
                                                     line.find("\" State: ") != std::string::npos;
                                          }),
                           result.lines.end());
        EXPECT_EQ(result.lines, c.expected);
        EXPECT_EQ(result.status, c.status);
    }
}

// A skin the author keeps anywhere is checked as Nalvu would read it from
// its skin folder, with the paths as the author wrote them.
TEST(SkinCheck, SkinOutsideASkinFolder)
{
    TempWorkDir folder;
    writeSkin(cleanExcept({}) + "\nname=extra\nimg_name=puuttuu\ncount=1\ninterval=100\nx=0\ny=0\n");
    std::filesystem::create_directories("work");
    // After the move no folder on the way is called "skin", so the check cannot rely on that name.
    // The parent "work" is created first because rename does not make missing folders.
    std::filesystem::rename("skin", "work/dogs");
    const std::filesystem::path before = std::filesystem::current_path();
    const Result result = check("work/dogs/t.nvk");
    // However the check reaches a skin kept elsewhere, the caller's working folder must be the
    // same afterwards, or the relative paths that follow would point to other places.
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.lines,
              std::vector<std::string>{"work/dogs/t.nvk:65: error: State \"extra\" frame 1: Nalvu cannot read "
                                       "work/dogs/t/puuttuu/1.png: No such file or directory; the dog disappears "
                                       "while this frame is due"});
    // The original "skin" was moved away, so a folder of that name here could only have been made
    // by the check and left behind.
    EXPECT_FALSE(std::filesystem::exists(before / "skin"));
}

} // namespace
