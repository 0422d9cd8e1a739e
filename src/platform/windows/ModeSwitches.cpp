#include "platform/ModeSwitches.h"

// SDL sees every mode switch on Windows itself.
void reportModeSwitches(SDL_Window*) { }
