#include "platform/SoftwareRendering.h"

// Windows keeps SDL's own choice of renderer.
void preferSoftwareRendering() { }
