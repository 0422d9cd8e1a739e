#include "platform/HangUp.h"

#include <csignal>

namespace {

void onHangUp(int)
{
    // SDL's own SIGTERM handler takes it from here.
    raise(SIGTERM);
}

} // namespace

void quitOnHangUp()
{
    struct sigaction terminate { };
    struct sigaction hangUp { };
    if (sigaction(SIGTERM, nullptr, &terminate) != 0 || sigaction(SIGHUP, nullptr, &hangUp) != 0) {
        return;
    }
    // Only when SDL handles SIGTERM, and only when nobody chose to ignore hang-ups.
    if (terminate.sa_handler == SIG_DFL || terminate.sa_handler == SIG_IGN || hangUp.sa_handler != SIG_DFL) {
        return;
    }
    struct sigaction action { };
    action.sa_handler = onHangUp;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}
