#include "platform/DisplayLoss.h"

// Windows has no display connection to lose.
void reportDisplayLoss(void (*)(void*), void*) { }
