// Makes the desktop icon from a frame of the dog: the frame is copied,
// alpha and all, into the middle of a transparent square, because icon
// themes expect square icons and the frames are wider than tall.
//
//   nalvu_make_icon <frame.png> <icon.png> <size>

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <frame.png> <icon.png> <size>\n", argv[0]);
        return 2;
    }
    const int size = std::atoi(argv[3]);
    SDL_Surface* frame = IMG_Load(argv[1]);
    if (!frame) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    if (frame->w > size || frame->h > size) {
        std::fprintf(stderr, "%s is %d x %d, larger than the %d pixel icon\n", argv[1], frame->w, frame->h, size);
        SDL_DestroySurface(frame);
        return 1;
    }
    // The frames may be palette images; RGBA keeps their transparency.
    SDL_Surface* rgba = SDL_ConvertSurface(frame, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(frame);
    SDL_Surface* icon = SDL_CreateSurface(size, size, SDL_PIXELFORMAT_RGBA32);
    bool ok = rgba && icon;
    if (ok) {
        // Copy, not blend: the frame's own alpha becomes the icon's.
        SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
        SDL_Rect where{(size - rgba->w) / 2, (size - rgba->h) / 2, rgba->w, rgba->h};
        ok = SDL_ClearSurface(icon, 0, 0, 0, 0) && SDL_BlitSurface(rgba, nullptr, icon, &where) &&
             IMG_SavePNG(icon, argv[2]);
    }
    if (!ok)
        std::fprintf(stderr, "cannot make %s: %s\n", argv[2], SDL_GetError());
    SDL_DestroySurface(icon);
    SDL_DestroySurface(rgba);
    return ok ? 0 : 1;
}
