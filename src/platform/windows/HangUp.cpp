#include "platform/HangUp.h"

// Windows has no SIGHUP.
void quitOnHangUp() { }
