// nalvu_bench_firstframe [--title=NAME] [--size=WxH] [--timeout=S] -- program [args...]
//
// Starts `program` and tells how long after its exec the first frame reached
// the screen: the moment the X server reports a top-level window titled NAME
// (default "Nalvu") at the frame's size (default 120x112). The companion
// window gets that size in the same pass that presents its first frame, a
// few calls before the present. Nothing inside the program is touched.
//
// Prints "pid=N" as soon as the program runs, then "first_frame_ms=T" (or
// "first_frame_ms=none" after the timeout), stops watching the display, and
// waits for the program to end; its exit status becomes this tool's.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool titled(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) {
        return false;
    }
    const bool same = title == name;
    XFree(name);
    return same;
}

// The process that says it owns `window` (_NET_WM_PID), or 0.
long ownerPid(Display* display, Window window)
{
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (format == 32 && count == 1) {
            pid = *reinterpret_cast<long*>(data);
        }
        XFree(data);
    }
    return pid;
}

// True when `window` belongs to `pid`, is viewable, carries the title and
// has the size (other programs may show a window of the same name).
bool isFirstFrame(Display* display, Window window, pid_t pid, const std::string& title, int w, int h)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) {
        return false;
    }
    return attributes.map_state == IsViewable && attributes.width == w && attributes.height == h &&
           ownerPid(display, window) == pid && titled(display, window, title);
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0; // windows come and go while we look at them
}

} // namespace

int main(int argc, char** argv)
{
    std::string title = "Nalvu";
    int width = 120, height = 112;
    double timeoutS = 10;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        } else if (a.rfind("--title=", 0) == 0) {
            title = a.substr(8);
        } else if (a.rfind("--size=", 0) == 0) {
            if (std::sscanf(a.c_str() + 7, "%dx%d", &width, &height) != 2) {
                std::fprintf(stderr, "--size wants WxH\n");
                return 2;
            }
        } else if (a.rfind("--timeout=", 0) == 0) {
            timeoutS = std::atof(a.c_str() + 10);
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: %s [--title=NAME] [--size=WxH] [--timeout=S] -- program [args...]\n", argv[0]);
        return 2;
    }

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    // Top-level windows appear, map and change size as children of the root.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    std::fflush(stdout);
    const double started = nowMs();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[i], argv + i);
        std::perror("exec");
        _exit(127);
    }
    std::printf("pid=%d\n", static_cast<int>(child));
    std::fflush(stdout);

    double found = -1;
    const int fd = ConnectionNumber(display);
    while (found < 0 && nowMs() - started < timeoutS * 1000.0) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            Window window = 0;
            if (event.type == ConfigureNotify) {
                window = event.xconfigure.window;
            } else if (event.type == MapNotify) {
                window = event.xmap.window;
            }
            if (window && isFirstFrame(display, window, child, title, width, height)) {
                found = nowMs() - started;
                break;
            }
        }
        if (found >= 0) {
            break;
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 20);
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::printf("first_frame_ms=none\n");
            XCloseDisplay(display);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        }
    }
    if (found >= 0) {
        std::printf("first_frame_ms=%.1f\n", found);
    } else {
        std::printf("first_frame_ms=none\n");
    }
    std::fflush(stdout);
    XCloseDisplay(display);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
