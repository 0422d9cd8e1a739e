#include "MenuTestSupport.h"

#include "menu/DlgMainMenu.h"
#include "menu/SettingsStorage.h"
#include "ui/Checkbox.h"
#include "ui/DropDownList.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <future>

namespace fs = std::filesystem;

namespace {

// A 64 KiB tmpfs over a folder, mounted in a mount namespace of this test
// process alone, so that nothing of it outlives the process. Needs root.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& where) : folder(where)
    {
        if (unshare(CLONE_NEWNS) != 0) {
            reason = std::string("no mount namespace of its own: ") + std::strerror(errno);
            return;
        }
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
            reason = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted = true;
    }
    ~SmallDisk()
    {
        if (mounted) {
            umount2(folder.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Writes a filler file until the disk refuses more; true when it is full.
    bool fill() const
    {
        const int fd = open(filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            return false;
        }
        const std::string block(1024, 'x');
        int error = 0;
        while (error == 0) {
            if (write(fd, block.data(), block.size()) < 0) {
                error = errno;
            }
        }
        close(fd);
        return error == ENOSPC;
    }
    void makeRoom() const { unlink(filler().c_str()); }

    bool mounted = false;
    std::string reason;

private:
    fs::path filler() const { return folder / "filler"; }
    fs::path folder;
};

} // namespace

// ---- a full disk -------------------------------------------------------------

class FullDisk : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        if (geteuid() != 0) {
            GTEST_SKIP() << "skipped: mounting a 64 KiB tmpfs as a full disk needs root";
        }
        disk = std::make_unique<SmallDisk>(temp / "data");
        if (!disk->mounted) {
            GTEST_SKIP() << "skipped: " << disk->reason;
        }
        fs::create_directories(storageDir());
    }
    void TearDown() override
    {
        disk.reset();
        MenuTest::TearDown();
    }

    void expectWriteFailedForLackOfSpace() const
    {
        EXPECT_EQ(log.countStartingWith("mem.nvk write failed "), 1) << log.text();
        EXPECT_NE(log.firstStartingWith("mem.nvk write failed ").find("No space left on device"), std::string::npos)
            << log.text();
        EXPECT_FALSE(fs::exists(storageDir() / "mem.nvk.tmp"));
    }

    std::unique_ptr<SmallDisk> disk;
};

TEST_F(FullDisk, SaveAtStartKeepsTheOldFile)
{
    // The saved skin is found at start, which rewrites the file at once.
    const std::string old = "0\n0\n0\n1\nChibi\n";
    writeFile(settingsPath(), old);
    ASSERT_TRUE(disk->fill());

    DlgMainMenu menu;

    EXPECT_EQ(menu.selectedSkin(), "Chibi");
    EXPECT_TRUE(menu.runAwayFromMouse());
    EXPECT_EQ(readFile(settingsPath()), old);
    expectWriteFailedForLackOfSpace();
}

TEST_F(FullDisk, NoFileIsCreatedOnAFullDisk)
{
    ASSERT_TRUE(disk->fill());
    DlgMainMenu menu;
    click(menu, menu.soundBox);

    EXPECT_FALSE(fs::exists(settingsPath()));
    EXPECT_FALSE(menu.soundEnabled());
    expectWriteFailedForLackOfSpace();
}

TEST_F(FullDisk, DiskFillingUpBetweenTwoSaves)
{
    DlgMainMenu menu;
    click(menu, menu.soundBox);
    const std::string first = "1\n0\n1\n0\nTavallinen\n";
    ASSERT_EQ(readFile(settingsPath()), first);

    ASSERT_TRUE(disk->fill());
    click(menu, menu.runAwayBox);
    EXPECT_EQ(readFile(settingsPath()), first);
    EXPECT_TRUE(menu.runAwayFromMouse());
    expectWriteFailedForLackOfSpace();

    // The next change, with room again, saves everything changed so far.
    disk->makeRoom();
    click(menu, menu.alwaysOnTopBox);
    EXPECT_EQ(readFile(settingsPath()), "0\n0\n1\n1\nTavallinen\n");
    EXPECT_FALSE(fs::exists(storageDir() / "mem.nvk.tmp"));
}

// ---- the first 4 KiB ---------------------------------------------------------

class SettingsPrefix : public MenuTest { };

TEST_F(SettingsPrefix, FiveGoodLinesFollowedByJunkKeepTheirSettings)
{
    writeFile(settingsPath(), "0\n1\n0\n1\nChibi\n" + std::string(10 * 1024, '\xff'));

    DlgMainMenu menu;

    expectMenuShows(menu, {false, true, false, true, "Chibi"});
    // Finding the skin rewrote the file in its own form.
    const std::string rewritten = readFile(settingsPath());
    ASSERT_EQ(rewritten.size(), 14u);
    EXPECT_EQ(rewritten, "0\n1\n0\n1\nChibi\n");
    EXPECT_EQ(log.countStartingWith("mem.nvk "), 0) << log.text(); // no read or write failed
}

TEST_F(SettingsPrefix, ReadsAtMostTheFirstBlock)
{
    struct Case {
        size_t size;
        size_t read;
    };
    for (const Case& c :
         {Case{0, 0}, Case{14, 14}, Case{SETTINGS_FILE_MAX_BYTES, SETTINGS_FILE_MAX_BYTES},
          Case{SETTINGS_FILE_MAX_BYTES + 1, SETTINGS_FILE_MAX_BYTES}, Case{1u << 20, SETTINGS_FILE_MAX_BYTES}}) {
        writeFile(settingsPath(), std::string(c.size, '0'));
        std::string bytes = "old";
        EXPECT_TRUE(readSettingsFile(bytes)) << c.size << "\n" << log.text();
        EXPECT_EQ(bytes.size(), c.read) << c.size;
        EXPECT_EQ(bytes.find_first_not_of('0'), std::string::npos) << c.size;
    }
}

// ---- only a regular file is the settings file ----------------------------------

namespace {

enum class Kind {
    FIFO,
    SOCKET,
    DEVICE,
    DIRECTORY
};

// Puts something that is not a regular file at `path`; empty on success.
std::string makeOther(Kind kind, const fs::path& path)
{
    switch (kind) {
    case Kind::FIFO: return mkfifo(path.c_str(), 0600) == 0 ? "" : std::strerror(errno);
    case Kind::DEVICE:
        // A link to a device counts as the device: it is what would be read.
        return symlink("/dev/zero", path.c_str()) == 0 ? "" : std::strerror(errno);
    case Kind::DIRECTORY: fs::create_directories(path / "inside"); return "";
    case Kind::SOCKET: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.string().size() >= sizeof(address.sun_path)) {
            return "path too long for a socket";
        }
        std::strcpy(address.sun_path, path.c_str());
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        const std::string error = bound ? "" : std::strerror(errno);
        close(fd);
        return error;
    }
    }
    return "unknown kind";
}

} // namespace

class NotAFile : public MenuTest { };

TEST_F(NotAFile, IsReportedLikeAMissingFileWithoutBlocking)
{
    struct Case {
        const char* name;
        Kind kind;
        bool replacedBySave; // a directory cannot be replaced by a file
    };
    const Case cases[] = {
        {"FIFO", Kind::FIFO, true},
        {"socket", Kind::SOCKET, true},
        {"link to a device", Kind::DEVICE, true},
        {"directory", Kind::DIRECTORY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(storageDir());
        fs::create_directories(storageDir());
        log.clear();
        const std::string made = makeOther(c.kind, settingsPath());
        ASSERT_EQ(made, "");

        // Read on another thread: a read that blocks is reported and then
        // released by opening the FIFO's other end.
        std::string bytes = "untouched";
        std::future<bool> reading = std::async(std::launch::async, [&bytes] {
            const bool read = readSettingsFile(bytes);
            SDL_CleanupTLS(); // what SDL keeps for a thread it did not start
            return read;
        });
        if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "reading the settings blocked";
            const int fd = open(settingsPath().c_str(), O_WRONLY | O_NONBLOCK);
            close(fd);
            reading.wait();
            continue;
        }
        EXPECT_FALSE(reading.get());
        EXPECT_EQ(bytes, "untouched");
        EXPECT_EQ(log.count("could not get mem.nvk size " + settingsPath().string() + " is not a regular file"), 1)
            << log.text();

        // The menu starts with its defaults, and the first change saves a
        // real file in its place.
        DlgMainMenu menu;
        EXPECT_TRUE(menu.soundEnabled());
        EXPECT_EQ(menu.selectedSkin(), "Tavallinen");
        click(menu, menu.soundBox);
        if (c.replacedBySave) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(settingsPath())));
            EXPECT_EQ(readFile(settingsPath()), "1\n0\n1\n0\nTavallinen\n");
        } else {
            EXPECT_TRUE(fs::is_directory(settingsPath()));
            EXPECT_EQ(log.countStartingWith("mem.nvk write failed "), 1) << log.text();
        }
        EXPECT_FALSE(fs::exists(storageDir() / "mem.nvk.tmp"));
    }
}

TEST_F(NotAFile, TemporaryNameTakenByAFifoDoesNotBlockTheSave)
{
    // A save interrupted long ago, or anything else, left its name taken.
    fs::create_directories(storageDir());
    ASSERT_EQ(makeOther(Kind::FIFO, storageDir() / "mem.nvk.tmp"), "");
    // Should the save wait for a reader and then write into the pipe, a
    // failure must not end the whole test run.
    signal(SIGPIPE, SIG_IGN);
    std::future<bool> saving = std::async(std::launch::async, [] {
        const bool written = writeSettingsFile("0\n0\n0\n0\nChibi\n");
        SDL_CleanupTLS(); // what SDL keeps for a thread it did not start
        return written;
    });
    if (saving.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "saving the settings blocked";
        const int fd = open((storageDir() / "mem.nvk.tmp").c_str(), O_RDONLY | O_NONBLOCK);
        close(fd);
    }
    EXPECT_TRUE(saving.get()) << log.text();
    EXPECT_EQ(readFile(settingsPath()), "0\n0\n0\n0\nChibi\n");
    EXPECT_FALSE(fs::exists(storageDir() / "mem.nvk.tmp"));
}
