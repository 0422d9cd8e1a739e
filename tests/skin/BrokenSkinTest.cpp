// Skins that people break: cut-off and mislabelled pictures, empty and
// lying WAV files, names that point out of the skin folder or are not
// UTF-8, and definitions too large to read. Each loads what
// it can, says what it could not, and opens nothing outside skin/<name>;
// the skin checker finds errors in every one of them.
#include "SkinCheck.h"
#include "pet/PetTestSupport.h"
#include "skin/SkinFixtures.h"
#include "support/LogCapture.h"
#include "support/OutputCapture.h"
#include "support/Pixels.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace std::string_literals;
using fixture::png;
using fixture::record;

const std::string opaque2x2 = png(2, 2, 8, 6, {std::string(8, '\x40'), std::string(8, '\xff')});

// The bytes of a 4 x 3 picture of opaque (200, 30, 30) as `save` writes it;
// empty when it cannot.
std::string pictureBytes(bool (*save)(SDL_Surface* surface, SDL_IOStream* io))
{
    SdlSurfacePtr surface(SDL_CreateSurface(4, 3, SDL_PIXELFORMAT_RGB24));
    if (surface) {
        SDL_FillSurfaceRect(surface.get(), nullptr, SDL_MapSurfaceRGB(surface.get(), 200, 30, 30));
    }
    return fixture::saved(std::move(surface), save);
}

std::string jpegBytes()
{
    return pictureBytes([](SDL_Surface* surface, SDL_IOStream* io) { return IMG_SaveJPG_IO(surface, io, false, 90); });
}

std::string bmpBytes()
{
    return pictureBytes([](SDL_Surface* surface, SDL_IOStream* io) { return SDL_SaveBMP_IO(surface, io, false); });
}

// A WAV whose RIFF and data sizes claim about 4 GB over 16 real bytes.
std::string lyingWav()
{
    std::string out = fixture::wav(8000, 8, std::string(16, '\x80'));
    const auto put32 = [&out](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            out[at + k] = char(v >> (8 * k));
        }
    };
    put32(4, 0xFFFFFFF0u);  // RIFF size
    put32(40, 0xFFFFFF00u); // data size
    return out;
}

long rssKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

class BrokenSkin : public ::testing::Test {
protected:
    TempWorkDir dir;
    LogCapture log;

    // Every skin a case made is one that the skin checker finds errors in,
    // without crashing on it.
    void TearDown() override
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("skin", ec)) {
            if (entry.path().extension() == ".nvk") {
                CheckReport report;
                const int status = SkinCheck(SkinSource::resolve(entry.path().string())).run(report);
                EXPECT_NE(status, SkinCheck::CLEAN) << entry.path();
                EXPECT_GT(report.count(CheckReport::Level::ERROR), 0) << entry.path();
            }
        }
    }
};

// 51 bytes that make SDL_image's GIF reader dereference a null pointer.
const std::string crashingGif = "GIF89a\x03\x00\x02\xf0\x00\x00\xff\x00\x00\x00GIF89\xf9!\x00\x00\x00GIF89\xf9!"
                                "\x00\x00\x00\x00\x00\x00,a\x03\x00\x00\x00\x00\x00,a\x03\x00"s;

// A PNG header that claims 40000 x 40000 pixels over a few bytes of data;
// decoding it would first allocate and clear 6.4 GB.
std::string hugeHeaderPng()
{
    std::string out = png(1, 1, 8, 6, {"\x01\x02\x03\xff"s});
    std::string ihdr = out.substr(12, 17); // "IHDR" and its 13 bytes
    ihdr.replace(4, 8, "\x00\x00\x9c\x40\x00\x00\x9c\x40"s);
    out.replace(12, 17, ihdr);
    const uint32_t crc = fixture::crc32(ihdr);
    for (int k = 0; k < 4; ++k) {
        out[29 + k] = char(crc >> (24 - 8 * k));
    }
    return out;
}

// libpng reads on past the end of a file for ever when a chunk claims more
// bytes than are left (found by fuzzing): here a text chunk after the
// header claims 64 KiB of a file of some 80 bytes.
std::string overlongChunkPng(const std::string& good)
{
    std::string claim;
    fixture::putBE32(claim, 65536);
    return good.substr(0, 33) + claim + "tEXtabc" + good.substr(33);
}

TEST_F(BrokenSkin, BrokenFilesLoadWhatTheyCan)
{
    const std::string jpeg = jpegBytes();
    ASSERT_FALSE(jpeg.empty()) << SDL_GetError();
    writeFile("skin/broken.nvk", record("stay", "cut", 2) + record("pictures", "other", 4) +
                                     record("empty", "a", 0, "sound=empty.wav\nloop=1\n") +
                                     record("lying", "a", 0, "sound=lying.wav\n") + record("drop", "a", 1));
    writeFile("skin/broken/cut/1.png", opaque2x2);
    writeFile("skin/broken/cut/2.png", opaque2x2.substr(0, opaque2x2.size() / 2));
    writeFile("skin/broken/other/1.png", jpeg);
    writeFile("skin/broken/other/2.png", crashingGif);
    writeFile("skin/broken/other/3.png", hugeHeaderPng());
    writeFile("skin/broken/other/4.png", opaque2x2);
    writeFile("skin/broken/a/1.png", opaque2x2);
    writeFile("skin/broken/a/empty.wav", "");
    writeFile("skin/broken/a/lying.wav", lyingWav());

    Pet pet("broken");
    ASSERT_EQ(pet.states.size(), 5u);

    // The cut-off frame is an empty entry beside the good one.
    const State& stay = *pet.states[0];
    ASSERT_EQ(stay.frames.size(), 2u);
    EXPECT_NE(stay.frames[0], nullptr);
    EXPECT_EQ(stay.frames[1], nullptr);

    // A JPEG under a .png name is a JPEG frame; a GIF is not decoded at all
    // (SDL_image's GIF reader crashes on this one), and a PNG that claims to
    // be huge is refused before it is decoded.
    const State& pictures = *pet.states[1];
    ASSERT_EQ(pictures.frames.size(), 4u);
    EXPECT_NE(pictures.frames[0], nullptr);
    EXPECT_EQ(pictures.frames[1], nullptr);
    EXPECT_EQ(pictures.frames[2], nullptr);
    EXPECT_NE(pictures.frames[3], nullptr);
    EXPECT_EQ(log.count("could not create pet surface: skin/broken/other/2.png is not a PNG, BMP, JPEG or WebP file"),
              1)
        << log.text();
    EXPECT_EQ(log.count("frame skin/broken/other/3.png is 40000x40000 pixels; treating it as missing"), 1);
    EXPECT_EQ(log.countStartingWith("could not create pet surface: "), 2); // cut/2.png and the GIF

    // An empty WAV is silence, with its message; the loop flag stays.
    const State& empty = *pet.states[2];
    EXPECT_EQ(empty.clip.length, 0u);
    EXPECT_EQ(empty.clip.buffer, nullptr);
    EXPECT_TRUE(empty.clip.loop);
    EXPECT_EQ(log.countStartingWith("failed to load audio skin/broken/a/empty.wav: "), 1);

    // A WAV that claims 4 GB either fails with its message or holds no
    // more than the bytes that are really there.
    const State& lying = *pet.states[3];
    if (lying.clip.length == 0) {
        EXPECT_EQ(lying.clip.buffer, nullptr);
        EXPECT_EQ(log.countStartingWith("failed to load audio skin/broken/a/lying.wav: "), 1);
    } else {
        EXPECT_LE(lying.clip.length, 16u);
        ASSERT_NE(lying.clip.buffer, nullptr);
        EXPECT_EQ(lying.clip.buffer[lying.clip.length - 1], 0x80);
    }

    // The Pet carries on with what it has.
    EXPECT_EQ(pet.current, pet.states[4].get());
    for (uint64_t now = 0; now < 12000; now += 25) {
        pet.update(now, false);
    }
}

// A 2 x 2 lossless WebP of opaque (200, 30, 30).
const std::string webp2x2 = "RIFF\x1e\x00\x00\x00WEBPVP8L\x11\x00\x00\x00\x2f\x01\x40\x00\x00\x07\x50\x8f"
                            "\x22\xd7\xa3\xff\x81\x88\xe8\x7f\x00\x00"s;

void putLE32At(std::string& bytes, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k) {
        bytes[at + k] = char(v >> (8 * k));
    }
}

// The same pictures with headers that claim far more pixels than they hold.
std::string hugeBmp(std::string bmp)
{
    putLE32At(bmp, 18, 40000);
    putLE32At(bmp, 22, 40000);
    return bmp;
}

std::string hugeJpeg(std::string jpeg)
{
    const size_t sof = jpeg.find("\xff\xc0"s);
    if (sof != std::string::npos) {
        jpeg.replace(sof + 5, 4, "\x9c\x40\x9c\x40"s);
    }
    return jpeg;
}

// A JPEG whose first component names a quantisation table that it never
// defines: the decoder fails only after it has made the picture, which
// SDL_image's libjpeg reader then loses (seen under the sanitizers).
std::string brokenJpeg(std::string jpeg)
{
    const size_t sof = jpeg.find("\xff\xc0"s);
    if (sof != std::string::npos) {
        jpeg[sof + 12] = '\x03';
    }
    return jpeg;
}

std::string hugeWebp(std::string webp)
{
    putLE32At(webp, 21, 0x0FFFFFFF); // 16384 x 16384
    return webp;
}

TEST_F(BrokenSkin, FramesArePngBmpJpegOrWebpByTheirSignature)
{
    const std::string jpeg = jpegBytes();
    const std::string bmp = bmpBytes();
    ASSERT_FALSE(jpeg.empty());
    ASSERT_FALSE(bmp.empty());
    // The Windows build's SDL_image has no WebP reader: there a WebP frame is
    // refused by the decoder, with its message, like a broken one.
    SDL_IOStream* webpStream = SDL_IOFromConstMem(webp2x2.data(), webp2x2.size());
    SDL_Surface* probe = IMG_LoadWEBP_IO(webpStream);
    const bool webpReadable = probe != nullptr;
    const std::string webpRefusal = "could not create pet surface: " + std::string(webpReadable ? "" : SDL_GetError());
    SDL_DestroySurface(probe);
    SDL_CloseIO(webpStream);
    // Each picture is the only frame of the image folder named like the case.
    struct Case {
        const char* what;
        std::string bytes;
        int width;             // 0: refused
        std::string message;   // the line the log has of a refused frame
        bool wholeLine = true; // false: the line starts with `message`
    };
    const std::string notAPicture = "/1.png is not a PNG, BMP, JPEG or WebP file";
    const std::string red2x2 = png(2, 2, 8, 6, std::vector<std::string>(2, "\xc8\x1e\x1e\xff\xc8\x1e\x1e\xff"s));
    const std::string huge = "/1.png is 40000x40000 pixels; treating it as missing";
    const std::string refused = "could not create pet surface: skin/formats/";
    const Case cases[] = {
        {"png", red2x2, 2, ""},
        {"overlong png chunk", overlongChunkPng(red2x2), 0,
         "could not create pet surface: PNG chunk at byte 33 claims 65536 bytes, past the end of the file"},
        {"png without IEND", red2x2.substr(0, red2x2.size() - 12), 0,
         "could not create pet surface: PNG file ends before its IEND chunk"},
        {"bmp", bmp, 4, ""},
        {"jpeg", jpeg, 4, ""},
        {"webp", webp2x2, webpReadable ? 2 : 0, webpReadable ? "" : webpRefusal},
        {"gif", crashingGif, 0, refused + "gif" + notAPicture},
        {"text", "not a picture at all", 0, refused + "text" + notAPicture},
#ifndef _WIN32 // the Windows build's stb_image reader makes a picture of it
        {"broken jpeg", brokenJpeg(jpeg), 0, "could not create pet surface: JPEG loading error: ", false},
#endif
        {"huge png", hugeHeaderPng(), 0, "frame skin/formats/huge png" + huge},
        {"huge bmp", hugeBmp(bmp), 0, "frame skin/formats/huge bmp" + huge},
        {"huge jpeg", hugeJpeg(jpeg), 0, "frame skin/formats/huge jpeg" + huge},
        {"huge webp", hugeWebp(webp2x2), 0,
         "frame skin/formats/huge webp/1.png is 16384x16384 pixels; treating it as missing"},
    };
    std::string text;
    for (const Case& c : cases) {
        text += record(c.what, c.what, 1);
        writeFile("skin/formats/" + std::string(c.what) + "/1.png", c.bytes);
    }
    writeFile("skin/formats.nvk", text);

    Pet pet("formats");
    ASSERT_EQ(pet.states.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const SdlSurfacePtr& frame = pet.states[i]->frames[0];
        if (cases[i].width == 0) {
            EXPECT_EQ(frame, nullptr);
            EXPECT_EQ(cases[i].wholeLine ? log.count(cases[i].message) : log.countStartingWith(cases[i].message), 1)
                << log.text();
            continue;
        }
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->w, cases[i].width);
        const Rgba shown = pixelAt(frame.get(), 1, 1);
        EXPECT_NEAR(shown.r, 200, 8);
        EXPECT_NEAR(shown.g, 30, 8);
        EXPECT_NEAR(shown.b, 30, 8);
        EXPECT_EQ(shown.a, 255);
    }
}

TEST_F(BrokenSkin, NamesOutsideTheSkinFolderAreNeverOpened)
{
    // Files planted where the escaping names would lead.
    writeFile("skin/outside/1.png", opaque2x2);
    writeFile("planted.wav", fixture::wav(8000, 8, "\x80\x80"));
    writeFile("skin/esc/a/1.png", opaque2x2);
    const std::string absFolder = (dir.path / "skin" / "outside").string();
    const std::string absWav = (dir.path / "planted.wav").string();

    struct Case {
        const char* what;
        std::string img;
        std::string sound;
        std::string refused; // the message that names it
    };
    const std::string outside = ": not a plain path inside the skin folder";
    const Case cases[] = {
        {"image ../", "../outside", "", "refused image name \"../outside\" of State \"image ../\"" + outside},
        {"image a/../../", "a/../../outside", "",
         "refused image name \"a/../../outside\" of State \"image a/../../\"" + outside},
#ifdef _WIN32
        {"image backslash", "..\\outside", "",
         "refused image name \"..\\outside\" of State \"image backslash\"" + outside},
#endif
        {"image absolute", absFolder, "",
         "refused image name \"" + absFolder + "\" of State \"image absolute\"" + outside},
        {"sound ../", "a", "../../../planted.wav",
         "refused sound \"../../../planted.wav\" of State \"sound ../\"" + outside},
        {"sound absolute", "a", absWav, "refused sound \"" + absWav + "\" of State \"sound absolute\"" + outside},
        {"sound via image", "../../", "planted.wav",
         "refused sound \"planted.wav\" of State \"sound via image\"" + outside},
    };
    std::string text;
    for (const Case& c : cases) {
        text += record(c.what, c.img, c.sound.empty() ? 1 : 0, c.sound.empty() ? "" : "sound=" + c.sound + "\n");
    }
    writeFile("skin/esc.nvk", text);

    Pet pet("esc");
    ASSERT_EQ(pet.states.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const State& state = *pet.states[i];
        for (const SdlSurfacePtr& frame : state.frames) {
            EXPECT_EQ(frame, nullptr);
        }
        EXPECT_EQ(state.clip.length, 0u);
        EXPECT_EQ(state.clip.buffer, nullptr);
        EXPECT_EQ(log.count(cases[i].refused), 1) << log.text();
    }
    // One refusal a case, and nothing was opened.
    EXPECT_EQ(log.countStartingWith("refused "), static_cast<int>(std::size(cases))) << log.text();
    EXPECT_EQ(log.countStartingWith("could not create pet surface"), 0);
    EXPECT_EQ(log.countStartingWith("failed to load audio"), 0);

    // Skin names from the settings file get the same treatment.
    for (const std::string& name : {"../skin/outside"s, absFolder, "..\\x"s}) {
        OutputCapture printing;
        Pet other(name);
        EXPECT_EQ(printing.text(), "Skin file fail: skin/" + name + ".nvk\n");
        EXPECT_TRUE(showsFallbackSkin(other)) << name;
    }
}

#ifndef _WIN32
// Loads the named skin on another thread. A load that waits on one of the
// FIFOs is let go (their writing ends are opened and closed until it ends)
// and counts as a failure.
bool loadsWithoutWaiting(const std::string& name, const std::vector<std::string>& fifos, std::unique_ptr<Pet>& pet)
{
    auto loading = std::async(std::launch::async, [&] {
        pet = std::make_unique<Pet>(name);
        SDL_CleanupTLS(); // SDL's error text of this thread, which SDL did not make
    });
    if (loading.wait_for(std::chrono::seconds(30)) == std::future_status::ready) {
        return true;
    }
    while (loading.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        for (const std::string& fifo : fifos) {
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    return false;
}

TEST_F(BrokenSkin, OnlyRegularFilesAreOpened)
{
    writeFile("skin/pipes.nvk", record("drop", "a", 4, "sound=s.wav\n"));
    writeFile("skin/pipes/a/1.png", opaque2x2);
    std::filesystem::create_directories("skin/pipes/a/2.png");
    ASSERT_EQ(mkfifo("skin/pipes/a/3.png", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "skin/pipes/a/4.png");
    ASSERT_EQ(mkfifo("skin/pipes/a/s.wav", 0600), 0);
    ASSERT_EQ(mkfifo("skin/fifo.nvk", 0600), 0);
    const std::vector<std::string> fifos = {"skin/pipes/a/3.png", "skin/pipes/a/s.wav", "skin/fifo.nvk"};

    std::unique_ptr<Pet> pet;
    ASSERT_TRUE(loadsWithoutWaiting("pipes", fifos, pet)) << "the load waited on a FIFO";
    ASSERT_EQ(pet->states.size(), 1u);
    const State& drop = *pet->states[0];
    ASSERT_EQ(drop.frames.size(), 4u);
    EXPECT_NE(drop.frames[0], nullptr);
    for (int i = 1; i < 4; ++i) {
        const std::string path = "skin/pipes/a/" + std::to_string(i + 1) + ".png";
        EXPECT_EQ(drop.frames[i], nullptr) << path;
        EXPECT_EQ(log.count("could not create pet surface: Couldn't open " + path + ": not a regular file"), 1)
            << log.text();
    }
    EXPECT_EQ(drop.clip.length, 0u);
    EXPECT_EQ(
        log.count("failed to load audio skin/pipes/a/s.wav: Couldn't open skin/pipes/a/s.wav: not a regular file"), 1);

    // A definition that is a FIFO is a missing definition, at start-up and
    // at every reload.
    OutputCapture printing;
    std::unique_ptr<Pet> fifo;
    const bool loaded = loadsWithoutWaiting("fifo", fifos, fifo);
    EXPECT_EQ(printing.text(), "Skin file fail: skin/fifo.nvk\n");
    ASSERT_TRUE(loaded) << "the load waited on a FIFO";
    EXPECT_TRUE(showsFallbackSkin(*fifo));
}
#endif

TEST_F(BrokenSkin, NonUtf8NamesAreOrdinaryBytes)
{
    // Latin-1 "ääni" and a lone 0xFF: not UTF-8, but plain file names here.
    const std::string img = "\xe4\xe4ni";
    const std::string sound = "\xff.wav";
    writeFile("skin/latin.nvk",
              record("stay", img, 2, "sound=" + sound + "\n") + record("drop", "\xfe\xfe", 1, "sound=\xfe.wav\n"));
    writeFile("skin/latin/" + img + "/1.png", opaque2x2);
    writeFile("skin/latin/" + img + "/" + sound, fixture::wav(8000, 8, "\x80\x81\x82"));

    Pet pet("latin");
    ASSERT_EQ(pet.states.size(), 2u);
    const State& stay = *pet.states[0];
    EXPECT_EQ(stay.img_name, img);
    ASSERT_EQ(stay.frames.size(), 2u);
    EXPECT_NE(stay.frames[0], nullptr);
    EXPECT_EQ(stay.frames[1], nullptr);
    EXPECT_EQ(stay.clip.length, 3u);

    // Missing files under such names are reported like any other.
    const State& drop = *pet.states[1];
    EXPECT_EQ(drop.frames[0], nullptr);
    EXPECT_EQ(drop.clip.length, 0u);
    EXPECT_EQ(log.countStartingWith("could not create pet surface: "), 2);
    EXPECT_EQ(log.countStartingWith("failed to load audio skin/latin/\xfe\xfe/\xfe.wav: "), 1);
}

TEST_F(BrokenSkin, AsManyRecordsAsADefinitionMayHaveStayWithinTheBudgets)
{
    // 1,000 records of 25 frames each, all of one 120 x 112 picture: every
    // State is built, but the skin gets at most 20,000 frame entries and
    // about 256 MB of decoded pixels in all.
    static_assert(SkinLoader::MAX_DEFINITION_RECORDS == 1000 && SkinLoader::MAX_SKIN_FRAMES == 20000,
                  "the counts below are for these limits");
    constexpr int RECORDS = 1000;
    constexpr int FRAMES = 25;
    std::string text;
    for (int i = 0; i < RECORDS; ++i) {
        text += record(i + 1 == RECORDS ? "drop" : "r" + std::to_string(i), "a", FRAMES);
    }
    writeFile("skin/many.nvk", text);
    const std::string picture = png(120, 112, 8, 6, std::vector<std::string>(112, std::string(480, '\x7f')));
    for (int i = 1; i <= FRAMES; ++i) {
        writeFile("skin/many/a/" + std::to_string(i) + ".png", picture);
    }

    const long rssBefore = rssKilobytes();
    const auto start = std::chrono::steady_clock::now();
    Pet pet("many");
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const long rssAfter = rssKilobytes();

    ASSERT_EQ(pet.states.size(), size_t(RECORDS));
    size_t entries = 0;
    uint64_t pixelBytes = 0;
    for (const auto& state : pet.states) {
        ASSERT_EQ(state->frames.size(), size_t(state->count));
        entries += state->frames.size();
        for (const SdlSurfacePtr& frame : state->frames) {
            if (frame) {
                pixelBytes += uint64_t(frame->pitch) * uint64_t(frame->h);
            }
        }
    }
    EXPECT_EQ(entries, 20000u);
    EXPECT_EQ(pet.states[799]->count, FRAMES);
    EXPECT_EQ(pet.states[800]->count, 0);
    const uint64_t frameBytes = 120 * 112 * 4;
    EXPECT_LE(pixelBytes, (256u << 20) + frameBytes);
    EXPECT_GT(pixelBytes, (256u << 20) - frameBytes);
    EXPECT_EQ(log.count("skin \"many\" has more than 20000 frames; State \"r800\" and later ones get only what is "
                        "left"),
              1);
    EXPECT_EQ(log.countStartingWith("skin \"many\" has more than 256 MB of frames; "), 1);

    // The last State, drop, has no frames left, so nothing shows; the Pet
    // carries on all the same.
    EXPECT_EQ(pet.current, pet.states.back().get());
    EXPECT_EQ(pet.currentFrame(), nullptr);
    for (uint64_t now = 0; now < 12000; now += 25) {
        pet.update(now, false);
    }
    std::cout << "[ figures  ] " << RECORDS << " records: " << ms << " ms, RSS " << rssBefore << " -> " << rssAfter
              << " KB, " << pixelBytes / frameBytes << " frames decoded, " << log.lines().size() << " log lines\n";

    // A reload starts from a fresh budget.
    writeFile("skin/many.nvk", record("drop", "a", 1));
    pet.loadSkin("many");
    ASSERT_EQ(pet.states.size(), 1u);
    EXPECT_NE(pet.states[0]->frames[0], nullptr);
}

TEST_F(BrokenSkin, DefinitionsBeyondTheLimitsAreNotReadAtAll)
{
    static_assert(SkinLoader::MAX_DEFINITION_BYTES == 1 << 20 && SkinLoader::MAX_DEFINITION_RECORDS == 1000,
                  "the cases below are made for these limits");
    const std::string tooLarge = "has more than 1024 kB, more than any skin needs; it is not read";
    const std::string tooMany = "has more than 1000 records, more than any skin needs; it is not read";
    std::string records;
    for (int i = 0; i <= 1000; ++i) {
        records += record(i == 1000 ? "drop" : "r" + std::to_string(i), "a", 1);
    }
    const struct {
        const char* name;
        std::string text;
        uintmax_t size; // grown to this with a hole, when not 0
        std::string says;
    } cases[] = {
        {"bytes", record("drop", "a", 1) + std::string((1 << 20) - 20, '#') + "\n", 0, tooLarge},
        {"sparse", record("drop", "a", 1), uintmax_t(200) << 20, tooLarge},
        {"records", records, 0, tooMany},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("skin/") + c.name + ".nvk";
        writeFile(path, c.text);
        if (c.size) {
            std::filesystem::resize_file(path, c.size);
        }
        writeFile(std::string("skin/") + c.name + "/a/1.png", opaque2x2);
        const size_t linesBefore = log.lines().size();

        Pet pet(c.name);
        EXPECT_EQ(log.count("skin definition " + path + " " + c.says), 1) << log.text();
        EXPECT_EQ(log.count(fallbackLine(c.name)), 1);
        EXPECT_EQ(log.lines().size(), linesBefore + 2) << "one line about the file, one about the dog shown";
        EXPECT_TRUE(showsFallbackSkin(pet));

        // The kit names the file as the user's system writes paths.
        const SkinSource source = SkinSource::resolve(path);
        CheckReport report;
        EXPECT_EQ(SkinCheck(source).run(report), SkinCheck::HAS_ERRORS);
        std::ostringstream shown;
        report.writeText(shown);
        EXPECT_NE(shown.str().find("skin definition " + source.shownDefinition() + " " + c.says), std::string::npos)
            << shown.str();
    }
}

#ifndef _WIN32
TEST_F(BrokenSkin, ASavedSkinThatCannotBeReadGivesWayToTheBuiltInDog)
{
    const struct {
        const char* name;
        void (*breakIt)(const std::string& definition);
    } cases[] = {
        {"deleted", [](const std::string&) {}},
        {"fifo", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"zero", [](const std::string& at) { std::filesystem::create_symlink("/dev/zero", at); }},
        {"folder", [](const std::string& at) { std::filesystem::create_directories(at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string definition = std::string("skin/") + c.name + ".nvk";
        writeFile(std::string("skin/") + c.name + "/a/1.png", opaque2x2);
        c.breakIt(definition);
        OutputCapture printing;
        Pet pet(c.name);
        EXPECT_EQ(printing.text(), "Skin file fail: " + definition + "\n");
        EXPECT_EQ(log.count(fallbackLine(c.name)), 1) << log.text();
        EXPECT_TRUE(showsFallbackSkin(pet));
        // A reload of it says so again, once.
        pet.loadSkin(c.name);
        EXPECT_EQ(log.count(fallbackLine(c.name)), 2);
        EXPECT_TRUE(showsFallbackSkin(pet));
    }
}
#endif

} // namespace
