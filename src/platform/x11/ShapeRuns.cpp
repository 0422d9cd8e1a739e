#include "platform/x11/ShapeRuns.h"

#include "sdl/SdlPtr.h"

bool opaqueRuns(SDL_Surface* surface, std::vector<XRectangle>& runs)
{
    runs.clear();
    // Converting resolves colour keys and indexed formats to plain alpha.
    const SdlSurfacePtr rgba(surface ? SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32) : nullptr);
    if (!rgba) {
        return false;
    }
    runs.reserve(static_cast<size_t>(rgba->h) * 2);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        int x = 0;
        while (x < rgba->w) {
            while (x < rgba->w && row[x * 4 + 3] == 0) {
                ++x;
            }
            const int start = x;
            while (x < rgba->w && row[x * 4 + 3] != 0) {
                ++x;
            }
            if (x > start) {
                runs.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                          static_cast<unsigned short>(x - start), 1});
            }
        }
    }
    return true;
}
