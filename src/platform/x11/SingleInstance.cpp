#include "platform/SingleInstance.h"

#include "platform/HandOverMessage.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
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

// A folder only this user can reach: their own, with no rights for others,
// and no link to somewhere else.
bool privateFolder(const std::string& path)
{
    struct stat info { };
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

// Where the channel's socket goes: the user's runtime folder, or a private
// folder of this user's own in /tmp when there is none. Empty, with
// `problem` set, when neither is private.
std::string channelFolder(std::string& problem)
{
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && privateFolder(runtime)) {
        return runtime;
    }
    const std::string own = "/tmp/nalvu-" + std::to_string(getuid());
    if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = "cannot make " + own + ": " + std::strerror(errno);
        return std::string();
    }
    if (!privateFolder(own)) {
        problem = own + " is not a folder of this user's alone";
        return std::string();
    }
    return own;
}

bool socketAddress(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// The channel's path as the running one wrote it into the lock file; empty
// while it has written none (it is starting) or when the path is not in a
// private folder.
std::string announcedChannel(int lockFd)
{
    char bytes[sizeof(sockaddr_un::sun_path)];
    const ssize_t got = pread(lockFd, bytes, sizeof(bytes), 0);
    if (got <= 0 || bytes[0] != '/') {
        return std::string();
    }
    const std::string path(bytes, static_cast<size_t>(got));
    const size_t slash = path.rfind('/');
    if (path.find('\0') != std::string::npos || !privateFolder(slash == 0 ? "/" : path.substr(0, slash))) {
        return std::string();
    }
    return path;
}

// Only this user's own processes take part.
bool sameUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof(peer);
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// Waits until `fd` is ready for `events` or `deadline` passes.
bool readyBy(int fd, short events, Uint64 deadline)
{
    while (true) {
        const Uint64 now = SDL_GetTicks();
        if (now >= deadline) {
            return false;
        }
        pollfd wait{fd, events, 0};
        const int ready = poll(&wait, 1, static_cast<int>(deadline - now));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

struct Caller {
    int fd;
    HandOverMessage message{HandOverMessage::REQUEST, HandOverMessage::QUIT_REQUEST};
};

} // namespace

struct SingleInstance::Handles {
    int lockFd = -1;
    int listenFd = -1;
    std::string channel; // the socket's path while this one listens
    std::vector<Caller> callers;

    ~Handles()
    {
        for (const Caller& caller : callers) {
            close(caller.fd);
        }
        if (listenFd >= 0) {
            // Still under the lock: no later holder has its own socket there
            // yet, and the lock file is left empty for the next start.
            unlink(channel.c_str());
            close(listenFd);
            if (ftruncate(lockFd, 0) != 0) {
                SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Could not empty the lock file: %s", std::strerror(errno));
            }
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
// `request`, and the `expected` answer) and waits for its answer until
// `deadline`. NO_ANSWER when it cannot be reached (it may be starting and not
// listen yet, be ending, or be stopped with its queue full) or does not
// answer. No step waits past the deadline.
SingleInstance::Claim askHolder(int lockFd, Uint64 deadline, const char* request = HandOverMessage::REQUEST,
                                const char* expected = HandOverMessage::ANSWER)
{
    sockaddr_un address;
    if (!socketAddress(announcedChannel(lockFd), address)) {
        return SingleInstance::Claim::NO_ANSWER;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return SingleInstance::Claim::NO_ANSWER;
    }
    SingleInstance::Claim claim = SingleInstance::Claim::NO_ANSWER;
    // A full queue refuses at once (EAGAIN) rather than waiting for room.
    bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (!connected && errno == EINPROGRESS && readyBy(fd, POLLOUT, deadline)) {
        int error = 0;
        socklen_t size = sizeof(error);
        connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    const size_t requestLength = std::strlen(request);
    if (connected && sameUser(fd) &&
        send(fd, request, requestLength, MSG_NOSIGNAL) == static_cast<ssize_t>(requestLength)) {
        HandOverMessage answer{expected};
        while (answer.verdict == HandOverMessage::Verdict::INCOMPLETE && readyBy(fd, POLLIN, deadline)) {
            char bytes[HandOverMessage::MAX_LENGTH];
            const ssize_t got = recv(fd, bytes, sizeof(bytes), 0);
            if (got > 0) {
                answer.add(bytes, static_cast<size_t>(got));
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                answer.end();
            }
        }
        if (answer.verdict == HandOverMessage::Verdict::ACCEPTED) {
            claim = SingleInstance::Claim::HANDED_OVER;
        }
    }
    close(fd);
    return claim;
}

// The first: listens for later starts and names its channel in the lock file.
void listenForLaterStarts(SingleInstance::Handles& handles);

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
    listenForLaterStarts(*handles);
    return Claim::FIRST;
}

namespace {

void listenForLaterStarts(SingleInstance::Handles& handles)
{
    // Later starts find no channel until one is named.
    if (ftruncate(handles.lockFd, 0) != 0) {
        SDL_Log("Cannot listen for later starts of Nalvu: %s", std::strerror(errno));
        return;
    }
    std::string problem;
    const std::string folder = channelFolder(problem);
    if (folder.empty()) {
        SDL_Log("Cannot listen for later starts of Nalvu: %s", problem.c_str());
        return;
    }
    // Named after the lock file, so that each settings folder has a channel of its own.
    struct stat info { };
    fstat(handles.lockFd, &info);
    char name[64];
    std::snprintf(name, sizeof(name), "/nalvu-%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    const std::string path = folder + name;
    sockaddr_un address;
    if (!socketAddress(path, address)) {
        SDL_Log("Cannot listen for later starts of Nalvu: the path %s is too long", path.c_str());
        return;
    }
    handles.listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (handles.listenFd < 0) {
        SDL_Log("Cannot listen for later starts of Nalvu: %s", std::strerror(errno));
        return;
    }
    // Whatever is there was left by an earlier holder of this lock (it was
    // killed), in a folder nobody else can write to.
    unlink(path.c_str());
    if (bind(handles.listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(handles.listenFd, static_cast<int>(MAX_CALLERS)) != 0) {
        SDL_Log("Cannot listen for later starts of Nalvu: %s: %s", path.c_str(), std::strerror(errno));
        close(handles.listenFd);
        handles.listenFd = -1;
        return;
    }
    handles.channel = path;
    if (pwrite(handles.lockFd, path.data(), path.size(), 0) != static_cast<ssize_t>(path.size())) {
        SDL_Log("Cannot listen for later starts of Nalvu: %s", std::strerror(errno));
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
