#pragma once

#include "CheckContext.h"

// The frames of every State as Nalvu will show them: those the loader could
// not make, frames that are fully transparent or not at all, colours that
// become transparent, pictures that lose quality or cannot be read on
// Windows, and sizes that make the window jump.
class FrameCheck {
public:
    explicit FrameCheck(CheckContext& context);
    void run();

private:
    CheckContext& context;
    void checkState(size_t index);
    // A State whose image folder is missing while one of a close name is
    // there: said once, with that name.
    void checkImageFolder(size_t index, int32_t line);
    void checkSizes();
};
