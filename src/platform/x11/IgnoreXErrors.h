#pragma once

#include <X11/Xlib.h>

// Windows come and go between a question and the next: an error about one
// that is gone must not end the program (Xlib's default handler exits).
// Errors of the requests made while one of these lives are dropped; it waits
// for their answers before it goes.
class IgnoreXErrors {
public:
    explicit IgnoreXErrors(Display* display) : display(display), previous(XSetErrorHandler(ignore)) { }
    ~IgnoreXErrors()
    {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    IgnoreXErrors(const IgnoreXErrors&) = delete;
    IgnoreXErrors& operator=(const IgnoreXErrors&) = delete;

private:
    static int ignore(Display*, XErrorEvent*) { return 0; }

    Display* display;
    XErrorHandler previous;
};
