// One Nalvu per settings folder: a later start hands over to the one that
// runs, and a lock never outlives its process.

#include "platform/HandOverMessage.h"
#include "platform/SingleInstance.h"

#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <SDL3/SDL_timer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using Verdict = HandOverMessage::Verdict;

// The verdict is read after a row's last piece, and after end() where the sender closed. The same
// first eight characters show both outcomes of a line cut short: INCOMPLETE while more may come,
// REFUSED once end() says nothing will.
TEST(HandOverMessageTest, AcceptsOnlyTheExpectedLineInAnyPieces)
{
    const std::string request = HandOverMessage::REQUEST;
    const struct {
        const char* name;
        // Each piece goes in with its own add() call. The second row cuts the line after one
        // character and again after six. An empty list means add() is never called and end() alone
        // has to settle the verdict. The zero byte row gives its length, 20, because a string made
        // from the bare literal would stop after "nalvu".
        std::vector<std::string> pieces;
        bool closed; // the sender closed after the pieces
        Verdict verdict;
    } cases[] = {
        {"whole", {request}, false, Verdict::ACCEPTED},
        {"byte by byte", {request.substr(0, 1), request.substr(1, 5), request.substr(6)}, false, Verdict::ACCEPTED},
        {"more after the line", {request + "garbage"}, true, Verdict::ACCEPTED},
        {"not yet complete", {request.substr(0, 8)}, false, Verdict::INCOMPLETE},
        {"closed before the line ended", {request.substr(0, 8)}, true, Verdict::REFUSED},
        {"nothing at all", {}, true, Verdict::REFUSED},
        {"another line", {"nalvu quit\n"}, false, Verdict::REFUSED},
        {"the answer instead", {HandOverMessage::ANSWER}, false, Verdict::REFUSED},
        {"a longer line", {"x" + request}, false, Verdict::REFUSED},
        {"no line break ever", {std::string(HandOverMessage::MAX_LENGTH, 'n')}, false, Verdict::REFUSED},
        {"a zero byte", {std::string("nalvu\0show-settings\n", 20)}, false, Verdict::REFUSED},
    };
    for (const auto& c : cases) {
        // A fresh message for each row, since a message gathers its pieces and keeps its verdict.
        HandOverMessage message{HandOverMessage::REQUEST};
        for (const std::string& piece : c.pieces) {
            message.add(piece.data(), piece.size());
        }
        // Closing comes after the pieces. In the row with more after the line, the verdict is
        // already ACCEPTED by then and end() must leave it so.
        if (c.closed) {
            message.end();
        }
        EXPECT_EQ(message.verdict, c.verdict) << c.name;
    }
}

// Claims and quits in these tests get their folder from here, so the string ends in a slash.
std::string folderOf(const TempFolder& folder)
{
    return folder.path.string() + "/";
}

// The later start waits for an answer; the running one answers from its
// main loop, here this thread.
SingleInstance::Claim startAgainWhileRunning(SingleInstance& running, const std::string& folder, int& shows)
{
    // The flag is atomic because both threads use it. `claim` is a plain variable: the thread
    // writes it before setting the flag, and this side reads it after join().
    std::atomic<bool> done{false};
    SingleInstance::Claim claim = SingleInstance::Claim::FIRST;
    std::thread later([&] {
        // The later instance lives inside the thread's function, so it is gone once join() returns
        // and cannot disturb a claim made afterwards.
        SingleInstance second;
        claim = second.claim(folder);
        done = true;
    });
    while (!done) {
        // Polling has to go on for as long as the other thread is inside claim(), since the answer
        // comes from here. `shows` is added to and not reset, so a caller that passes the same
        // counter twice sees the sum.
        shows += running.takeRequest() == SingleInstance::Request::SHOW_SETTINGS ? 1 : 0;
        SDL_Delay(5);
    }
    // A std::thread destroyed without being joined ends the whole program, and join() is also what
    // makes reading `claim` sound.
    later.join();
    return claim;
}

TEST(SingleInstanceTest, ALaterStartHandsOverToTheRunningOne)
{
    TempFolder settings("nalvu-instance");
    TempFolder otherSettings("nalvu-instance");
    const std::string folder = folderOf(settings);

    // Held by pointer so that the test can end this instance midway with reset(), while the folder
    // stays.
    auto first = std::make_unique<SingleInstance>();
    ASSERT_EQ(first->claim(folder), SingleInstance::Claim::FIRST);
    EXPECT_EQ(first->takeRequest(), SingleInstance::Request::NONE) << "nobody asked yet";

    int shows = 0;
    EXPECT_EQ(startAgainWhileRunning(*first, folder, shows), SingleInstance::Claim::HANDED_OVER);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(startAgainWhileRunning(*first, folder, shows), SingleInstance::Claim::HANDED_OVER);
    EXPECT_EQ(shows, 2) << "every later start shows the settings again";

    // `first` still holds its own folder here, so FIRST shows that the lock belongs to the folder
    // and not to the user or the machine.
    SingleInstance elsewhere;
    EXPECT_EQ(elsewhere.claim(folderOf(otherSettings)), SingleInstance::Claim::FIRST)
        << "another settings folder has a Nalvu of its own";

    first.reset();
    SingleInstance next;
    EXPECT_EQ(next.claim(folder), SingleInstance::Claim::FIRST) << "the lock went with the one that held it";
}

// With two expected lines the verdict is ACCEPTED for either, so `received` is what tells a caller
// which one came. The answer to a quit is not a request and is refused, and so is a line that
// merely begins like a request.
TEST(HandOverMessageTest, TheRunningOneTellsTheTwoRequestsApart)
{
    const struct {
        const char* line;
        Verdict verdict;
    } cases[] = {
        {HandOverMessage::REQUEST, Verdict::ACCEPTED},
        {HandOverMessage::QUIT_REQUEST, Verdict::ACCEPTED},
        {HandOverMessage::QUIT_ANSWER, Verdict::REFUSED},
        {"nalvu quit now\n", Verdict::REFUSED},
    };
    for (const auto& c : cases) {
        HandOverMessage message{HandOverMessage::REQUEST, HandOverMessage::QUIT_REQUEST};
        message.add(c.line, std::string(c.line).size());
        EXPECT_EQ(message.verdict, c.verdict) << c.line;
        // `received` is compared for accepted lines alone; the test asks nothing of it after a
        // refusal.
        if (c.verdict == Verdict::ACCEPTED) {
            EXPECT_EQ(message.received, c.line);
        }
    }
}

// `nalvu --quit` from another thread; the running one answers from its main
// loop, here this thread, and ends (lets its lock go) when asked.
SingleInstance::Quit quitWhileRunning(std::unique_ptr<SingleInstance>& running, const std::string& folder,
                                      std::vector<SingleInstance::Request>& seen)
{
    std::atomic<bool> done{false};
    SingleInstance::Quit result = SingleInstance::Quit::NO_ANSWER;
    std::thread quitter([&] {
        // quit() is static: the asking side makes no instance and claims nothing.
        result = SingleInstance::quit(folder);
        done = true;
    });
    while (!done) {
        // `running` can be null here in two ways: the caller passed an instance that had already
        // ended, or the reset below ran while quit() was still waiting. The loop then just sleeps
        // until the thread is done.
        const SingleInstance::Request request = running ? running->takeRequest() : SingleInstance::Request::NONE;
        if (request != SingleInstance::Request::NONE) {
            seen.push_back(request);
        }
        // Destroying the instance is what lets the lock go. It happens while the other thread may
        // still be inside quit(), which reports ENDED when the holder has gone. The pointer is
        // taken by reference, so the caller sees it become null.
        if (request == SingleInstance::Request::QUIT) {
            running.reset();
        }
        SDL_Delay(5);
    }
    quitter.join();
    return result;
}

TEST(SingleInstanceTest, QuitEndsTheRunningOneAndWaitsForIt)
{
    TempFolder settings("nalvu-instance");
    const std::string folder = folderOf(settings);
    // Called on this thread with nobody polling, so it must come back by itself when there is no
    // holder.
    EXPECT_EQ(SingleInstance::quit(folder), SingleInstance::Quit::NOT_RUNNING) << "nothing ran here yet";

    auto running = std::make_unique<SingleInstance>();
    ASSERT_EQ(running->claim(folder), SingleInstance::Claim::FIRST);
    std::vector<SingleInstance::Request> seen;
    EXPECT_EQ(quitWhileRunning(running, folder, seen), SingleInstance::Quit::ENDED);
    // Exactly one request in the whole run: the quit is neither seen twice nor mistaken for a wish
    // to show the settings.
    EXPECT_EQ(seen, std::vector<SingleInstance::Request>{SingleInstance::Request::QUIT});
    EXPECT_EQ(running, nullptr);

    seen.clear();
    // `running` is null by now, so the helper polls nothing and the result rests on quit() finding
    // no holder.
    EXPECT_EQ(quitWhileRunning(running, folder, seen), SingleInstance::Quit::NOT_RUNNING) << "it has ended";
    EXPECT_TRUE(seen.empty());
    SingleInstance next;
    EXPECT_EQ(next.claim(folder), SingleInstance::Claim::FIRST) << "quitting left no lock behind";
}

#ifndef _WIN32
// Claims `folder` in a child process that then does `afterClaim` and ends;
// returns the child once it holds the lock, or -1 when it does not.
pid_t claimInChild(const std::string& folder, void (*afterClaim)())
{
    // The pipe carries one byte from the child: 'y' when its claim came back FIRST, 'n' otherwise.
    // Reading it blocks the parent until the claim is decided, so no test starts before the lock
    // is held.
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        // This object stays alive through afterClaim(), which is how long the child keeps the
        // lock.
        SingleInstance held;
        const char byte = held.claim(folder) == SingleInstance::Claim::FIRST ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        afterClaim();
        // _exit() runs no destructors, so `held` does not clean up after itself: the lock goes
        // because the process ends. It also keeps the child from returning into the test runner
        // and running the remaining tests a second time.
        _exit(0);
    }
    char byte = 0;
    const bool held = child > 0 && read(ready[0], &byte, 1) == 1 && byte == 'y';
    close(ready[0]);
    close(ready[1]);
    // A child without the lock is still running afterClaim(), which may be an endless pause(), so
    // it is killed and then reaped here. A failed fork gives -1, which must never reach kill(),
    // where it would mean every process the user may signal.
    if (!held && child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return held ? child : -1;
}

TEST(SingleInstanceTest, NoLockOutlivesAKilledProcess)
{
    TempFolder settings("nalvu-instance");
    const std::string folder = folderOf(settings);
    const pid_t child = claimInChild(folder, [] { pause(); });
    ASSERT_GT(child, 0) << "the child did not take the lock";

    // SIGKILL cannot be caught, so no code of the child runs to release anything.
    kill(child, SIGKILL);
    int status = 0;
    // Waiting first makes sure the process has ended; a claim made right after kill() could still
    // meet the living holder.
    waitpid(child, &status, 0);
    SingleInstance next;
    EXPECT_EQ(next.claim(folder), SingleInstance::Claim::FIRST);
}

TEST(SingleInstanceTest, AStartWhileTheHolderEndsTakesItsPlace)
{
    TempFolder settings("nalvu-instance");
    const std::string folder = folderOf(settings);
    // Holds the lock without answering, then ends.
    const pid_t child = claimInChild(folder, [] { SDL_Delay(300); });
    ASSERT_GT(child, 0) << "the child did not take the lock";
    SingleInstance next;
    // The claim begins while the child still holds the lock and will hold it for up to 300 ms.
    // FIRST therefore means that claim() went on trying after finding the lock taken, and did not
    // settle for NO_ANSWER too early.
    EXPECT_EQ(next.claim(folder), SingleInstance::Claim::FIRST);
    int status = 0;
    waitpid(child, &status, 0);
}

TEST(SingleInstanceTest, AHolderThatNeverAnswersIsReported)
{
    TempFolder settings("nalvu-instance");
    const std::string folder = folderOf(settings);
    SingleInstance stuck;
    ASSERT_EQ(stuck.claim(folder), SingleInstance::Claim::FIRST);
    // Never polled, as a hung Nalvu would not.
    SingleInstance later;
    // claim() runs on the same thread that would have to poll `stuck`, so no answer can come and
    // the call must give up by itself. quit() below meets the same silent holder.
    EXPECT_EQ(later.claim(folder), SingleInstance::Claim::NO_ANSWER);
    EXPECT_EQ(SingleInstance::quit(folder), SingleInstance::Quit::NO_ANSWER);
}

// The runtime folder the channel goes in, private as a session's is.
class ChannelFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* before = std::getenv("XDG_RUNTIME_DIR");
        hadRuntime = before != nullptr;
        // Copied at once, because the pointer from getenv() may no longer be valid after the
        // variable is set. A separate flag remembers whether it existed, as an empty value and no
        // value differ.
        previousRuntime = before ? before : "";
        // Read, write and search for the owner and nothing for others. The last test of this
        // fixture loosens this on purpose.
        std::filesystem::permissions(runtime.path, std::filesystem::perms::owner_all);
        // Set before a test forks, so that child processes inherit the same runtime folder.
        setEnvironment("XDG_RUNTIME_DIR", runtime.path.c_str());
    }
    void TearDown() override { setEnvironment("XDG_RUNTIME_DIR", hadRuntime ? previousRuntime.c_str() : nullptr); }

    // The channel the running one named in its lock file.
    std::string announcedChannel() const
    {
        // A lock file that is missing and one that is empty both give an empty string.
        std::ifstream in(settings.path / "nalvu.lock", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder runtime{"nalvu-runtime"};
    TempFolder settings{"nalvu-instance"};
    // Built from `settings`, so it has to be declared after it: members are initialised in the
    // order they are declared.
    const std::string folder = folderOf(settings);
    bool hadRuntime = false;
    std::string previousRuntime;
};

// Binding creates the socket file at `path`. With `listening`, callers can connect and then wait,
// as nothing here accepts them; without it they are refused at once, as with a file whose process
// has died. The caller closes the descriptor; -1 means there is none.
int boundSocket(const std::string& path, bool listening)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        (listening && listen(fd, 8) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST_F(ChannelFolderTest, LaterStartsEndWhileTheRunningOneIsStoppedWithItsQueueFull)
{
    const pid_t stopped = claimInChild(folder, [] { pause(); });
    ASSERT_GT(stopped, 0) << "the child did not take the lock";
    // A stopped process keeps its lock and its open socket but runs no code, so connections to it
    // pile up unanswered.
    kill(stopped, SIGSTOP);

    // More at once than the running one's queue takes: the ones beyond it
    // must not wait for room.
    constexpr int LATER_STARTS = 12;
    std::vector<pid_t> later;
    // All the children are started before the first is waited for, so that they crowd the queue
    // together.
    for (int i = 0; i < LATER_STARTS; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            // Only a watchdog: a start still waiting after this long hangs.
            alarm(60);
            SingleInstance start;
            // A failed expectation in a forked child would not reach the parent's test result, so
            // the outcome travels as the exit code: 0 for NO_ANSWER, 1 for anything else.
            _exit(start.claim(folder) == SingleInstance::Claim::NO_ANSWER ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        later.push_back(child);
    }
    for (size_t i = 0; i < later.size(); ++i) {
        int status = 0;
        waitpid(later[i], &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "later start " << i << " was still waiting after a minute";
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "later start " << i;
    }
    // SIGKILL also ends a stopped process, so it need not be continued first.
    kill(stopped, SIGKILL);
    waitpid(stopped, nullptr, 0);
}

TEST_F(ChannelFolderTest, WhateverHoldsTheChannelsPlaceGivesWayToTheRunningOne)
{
    std::string channel;
    {
        // The probe lives just long enough to learn the channel's path. The rows below occupy that
        // same path, which relies on a later claim of the same folder choosing it again.
        SingleInstance probe;
        ASSERT_EQ(probe.claim(folder), SingleInstance::Claim::FIRST);
        channel = announcedChannel();
    }
    ASSERT_FALSE(channel.empty());
    // rfind() with position 0 looks at the very start and nowhere else, so a result of 0 means
    // "begins with".
    ASSERT_EQ(channel.rfind(runtime.path.string() + "/", 0), 0u) << "in the runtime folder: " << channel;
    ASSERT_FALSE(std::filesystem::exists(channel)) << "the socket goes with the one that made it";
    EXPECT_EQ(announcedChannel(), "") << "and the lock file is left empty";

    TempFolder elsewhere("nalvu-elsewhere");
    const struct {
        const char* name;
        // Puts something at the channel's path and returns a descriptor for the test to close, or
        // -1 when nothing stays open.
        int (*squat)(const std::string& channel, const std::filesystem::path& elsewhere);
    } cases[] = {
        {"a socket that takes callers and never answers",
         [](const std::string& at, const std::filesystem::path&) { return boundSocket(at, true); }},
        {"a socket left by a killed one",
         [](const std::string& at, const std::filesystem::path&) { return boundSocket(at, false); }},
        {"a file",
         [](const std::string& at, const std::filesystem::path&) {
             writeFile(at, "x");
             return -1;
         }},
        {"a link to a socket that never answers",
         [](const std::string& at, const std::filesystem::path& other) {
             const int fd = boundSocket((other / "socket").string(), true);
             std::filesystem::create_symlink(other / "socket", at);
             return fd;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int squatter = c.squat(channel, elsewhere.path);
        {
            // The squatter is in place before this claim and stays open until the block ends.
            // Leaving the block destroys `first` and its socket, which frees the path for the next
            // row.
            SingleInstance first;
            ASSERT_EQ(first.claim(folder), SingleInstance::Claim::FIRST);
            int shows = 0;
            EXPECT_EQ(startAgainWhileRunning(first, folder, shows), SingleInstance::Claim::HANDED_OVER);
            EXPECT_EQ(shows, 1);
        }
        if (squatter >= 0) {
            close(squatter);
        }
        // The link row alone creates this file; for the others remove() finds nothing and does
        // nothing.
        std::filesystem::remove(elsewhere.path / "socket");
    }
}

TEST_F(ChannelFolderTest, ARuntimeFolderOthersCanWriteToIsNotUsed)
{
    // Undoes the private permissions from SetUp(), before the claim looks at the folder.
    std::filesystem::permissions(runtime.path, std::filesystem::perms::all);
    SingleInstance first;
    ASSERT_EQ(first.claim(folder), SingleInstance::Claim::FIRST);
    const std::string channel = announcedChannel();
    // Anything but 0 means the path does not begin with the runtime folder. The channel must still
    // exist somewhere, and the hand-over below shows that it works from there.
    EXPECT_NE(channel.rfind(runtime.path.string() + "/", 0), 0u) << channel;
    EXPECT_FALSE(channel.empty());
    int shows = 0;
    EXPECT_EQ(startAgainWhileRunning(first, folder, shows), SingleInstance::Claim::HANDED_OVER);
}
#endif

} // namespace
