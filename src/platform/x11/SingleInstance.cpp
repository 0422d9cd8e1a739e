#include "platform/SingleInstance.h"

#include "platform/HandOverMessage.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_timer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const LOCK_FILE_NAME = "nalvu.lock";
// How long a later start waits for the running one: it may itself be
// starting (holding the lock, not yet listening) or busy loading a skin.
constexpr Uint64 ANSWER_WAIT_MS = 5000;
constexpr Uint64 RETRY_MS = 50;
// Starts talking at once are few; more waiting callers are dropped, oldest first.
constexpr size_t MAX_CALLERS = 8;

// The channel's name in the abstract socket namespace (no file, gone with
// the process), tied to the lock file itself, so both sides of one lock meet
// and no two settings folders do.
sockaddr_un channelAddress(int lockFd, socklen_t& length)
{
    struct stat info { };
    fstat(lockFd, &info);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the abstract namespace.
    const int written = std::snprintf(
        address.sun_path + 1, sizeof(address.sun_path) - 1, "nalvu-%lu-%llx-%llx", static_cast<unsigned long>(getuid()),
        static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino));
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(written));
    return address;
}

// Only this user's own processes take part: anyone may reach an abstract socket.
bool sameUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof(peer);
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

struct Caller {
    int fd;
    HandOverMessage message{HandOverMessage::REQUEST, HandOverMessage::QUIT_REQUEST};
};

} // namespace

struct SingleInstance::Handles {
    int lockFd = -1;
    int listenFd = -1;
    std::vector<Caller> callers;

    ~Handles()
    {
        for (const Caller& caller : callers) {
            close(caller.fd);
        }
        if (listenFd >= 0) {
            close(listenFd);
        }
        if (lockFd >= 0) {
            close(lockFd); // drops the lock
        }
    }
};

SingleInstance::SingleInstance() : handles(std::make_unique<Handles>()) { }

SingleInstance::~SingleInstance() = default;

namespace {

// A later start: asks the lock's holder to show its settings (or to quit:
// `request`, and the `expected` answer) and waits for its answer until `deadline`.
// NO_ANSWER when it cannot be reached (it may be starting and not listen
// yet, or ending) or does not answer.
SingleInstance::Claim askHolder(int lockFd, Uint64 deadline, const char* request = HandOverMessage::REQUEST,
                                const char* expected = HandOverMessage::ANSWER)
{
    socklen_t length = 0;
    const sockaddr_un address = channelAddress(lockFd, length);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return SingleInstance::Claim::NO_ANSWER;
    }
    SingleInstance::Claim claim = SingleInstance::Claim::NO_ANSWER;
    const size_t requestLength = std::strlen(request);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && sameUser(fd) &&
        send(fd, request, requestLength, MSG_NOSIGNAL) == static_cast<ssize_t>(requestLength)) {
        HandOverMessage answer{expected};
        while (answer.verdict == HandOverMessage::Verdict::INCOMPLETE) {
            const Uint64 now = SDL_GetTicks();
            pollfd wait{fd, POLLIN, 0};
            if (now >= deadline || poll(&wait, 1, static_cast<int>(deadline - now)) <= 0) {
                break;
            }
            char bytes[HandOverMessage::MAX_LENGTH];
            const ssize_t got = recv(fd, bytes, sizeof(bytes), 0);
            if (got <= 0) {
                answer.end();
            } else {
                answer.add(bytes, static_cast<size_t>(got));
            }
        }
        if (answer.verdict == HandOverMessage::Verdict::ACCEPTED) {
            claim = SingleInstance::Claim::HANDED_OVER;
        }
    }
    close(fd);
    return claim;
}

// The first: listens for later starts. A holder killed a moment ago may
// still have its channel for a moment after its lock went.
void listenForLaterStarts(SingleInstance::Handles& handles, Uint64 deadline);

} // namespace

SingleInstance::Claim SingleInstance::claim(const std::string& folder)
{
    const std::string path = folder + LOCK_FILE_NAME;
    handles->lockFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (handles->lockFd < 0) {
        SDL_Log("Cannot lock %s: %s; another Nalvu may run beside this one", path.c_str(), std::strerror(errno));
        return Claim::FIRST;
    }
    const Uint64 deadline = SDL_GetTicks() + ANSWER_WAIT_MS;
    while (flock(handles->lockFd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            SDL_Log("Cannot lock %s: %s; another Nalvu may run beside this one", path.c_str(), std::strerror(errno));
            return Claim::FIRST;
        }
        // Another holds it: hand over, or take the lock once the other ends.
        if (askHolder(handles->lockFd, deadline) == Claim::HANDED_OVER) {
            handles = std::make_unique<Handles>();
            return Claim::HANDED_OVER;
        }
        if (SDL_GetTicks() >= deadline) {
            handles = std::make_unique<Handles>();
            return Claim::NO_ANSWER;
        }
        SDL_Delay(RETRY_MS);
    }
    listenForLaterStarts(*handles, SDL_GetTicks() + ANSWER_WAIT_MS);
    return Claim::FIRST;
}

namespace {

void listenForLaterStarts(SingleInstance::Handles& handles, Uint64 deadline)
{
    socklen_t length = 0;
    const sockaddr_un address = channelAddress(handles.lockFd, length);
    handles.listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (handles.listenFd < 0) {
        SDL_Log("Cannot listen for later starts of Nalvu: %s", std::strerror(errno));
        return;
    }
    while (bind(handles.listenFd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (errno != EADDRINUSE || SDL_GetTicks() >= deadline) {
            SDL_Log("Cannot listen for later starts of Nalvu: %s", std::strerror(errno));
            close(handles.listenFd);
            handles.listenFd = -1;
            return;
        }
        SDL_Delay(RETRY_MS);
    }
    if (listen(handles.listenFd, static_cast<int>(MAX_CALLERS)) != 0) {
        SDL_Log("Cannot listen for later starts of Nalvu: %s", std::strerror(errno));
        close(handles.listenFd);
        handles.listenFd = -1;
    }
}

} // namespace

SingleInstance::Quit SingleInstance::quit(const std::string& folder)
{
    // Opened, never made: where there is no lock file, no Nalvu holds it.
    const std::string path = folder + LOCK_FILE_NAME;
    const int lockFd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (lockFd < 0) {
        return Quit::NOT_RUNNING;
    }
    const Uint64 deadline = SDL_GetTicks() + ANSWER_WAIT_MS;
    bool asked = false;
    Quit result = Quit::NO_ANSWER;
    while (true) {
        if (flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
            result = asked ? Quit::ENDED : Quit::NOT_RUNNING;
            break;
        }
        if (errno != EWOULDBLOCK || SDL_GetTicks() >= deadline) {
            break;
        }
        // Asked once it listens; then its lock goes when its shutdown is done.
        asked = asked || askHolder(lockFd, deadline, HandOverMessage::QUIT_REQUEST, HandOverMessage::QUIT_ANSWER) ==
                             Claim::HANDED_OVER;
        SDL_Delay(RETRY_MS);
    }
    close(lockFd);
    return result;
}

SingleInstance::Request SingleInstance::takeRequest()
{
    if (!handles || handles->listenFd < 0) {
        return Request::NONE;
    }
    std::vector<Caller>& callers = handles->callers;
    while (true) {
        const int fd = accept4(handles->listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            break;
        }
        if (!sameUser(fd)) {
            close(fd);
            continue;
        }
        if (callers.size() >= MAX_CALLERS) {
            close(callers.front().fd);
            callers.erase(callers.begin());
        }
        callers.push_back(Caller{fd});
    }
    Request requested = Request::NONE;
    for (auto caller = callers.begin(); caller != callers.end();) {
        char bytes[HandOverMessage::MAX_LENGTH];
        const ssize_t got = recv(caller->fd, bytes, sizeof(bytes), 0);
        if (got > 0) {
            caller->message.add(bytes, static_cast<size_t>(got));
        } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            caller->message.end();
        }
        if (caller->message.verdict == HandOverMessage::Verdict::INCOMPLETE) {
            ++caller;
            continue;
        }
        if (caller->message.verdict == HandOverMessage::Verdict::ACCEPTED) {
            const bool quit = caller->message.received == HandOverMessage::QUIT_REQUEST;
            if (quit || requested == Request::NONE) {
                requested = quit ? Request::QUIT : Request::SHOW_SETTINGS;
            }
            const char* answer = quit ? HandOverMessage::QUIT_ANSWER : HandOverMessage::ANSWER;
            send(caller->fd, answer, std::strlen(answer), MSG_NOSIGNAL);
        }
        close(caller->fd);
        caller = callers.erase(caller);
    }
    return requested;
}
