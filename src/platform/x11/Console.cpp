#include "platform/Console.h"

// A Unix program writes to the terminal it was started from as it is.
void attachParentConsole() { }
