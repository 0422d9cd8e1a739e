// Skin definitions as people write them: any bytes, read by the parser into
// a Pet, once with the built-in frames and clips (the parser fed directly
// under a built-in skin's name) and once as a folder skin's definition file
// through loadSkin. The Pet must come out consistent and survive a few
// seconds of animation and every role change.
#include "FuzzSupport.h"
#include "pet/Pet.h"
#include "skin/SkinFixtures.h"
#include "skin/SkinLoader.h"

#include <SDL3/SDL.h>

namespace {

constexpr int MAX_FRAME_SIDE = SkinLoader::MAX_FRAME_SIDE;

void checkPet(const Pet& pet)
{
    FUZZ_CHECK(pet.roleSlots.size() == ROLE_COUNT);
    FUZZ_CHECK(pet.roleSlots[ROLE_NONE] == nullptr);
    FUZZ_CHECK(pet.states.empty() ? pet.current == nullptr : pet.current == pet.states.back().get());
    uint64_t entries = 0;
    for (const auto& state : pet.states) {
        FUZZ_CHECK(state->count >= 0);
        FUZZ_CHECK(state->frames.size() == static_cast<size_t>(state->count));
        entries += state->frames.size();
        for (const SdlSurfacePtr& frame : state->frames) {
            if (frame) {
                FUZZ_CHECK(frame->w > 0 && frame->h > 0);
                FUZZ_CHECK(frame->w <= MAX_FRAME_SIDE && frame->h <= MAX_FRAME_SIDE);
                FUZZ_CHECK(!SDL_ISPIXELFORMAT_INDEXED(frame->format));
            }
        }
        FUZZ_CHECK(state->clip.length == 0 || state->clip.buffer != nullptr);
    }
    FUZZ_CHECK(entries <= SkinLoader::MAX_SKIN_FRAMES);
    for (int32_t role = 1; role < ROLE_COUNT; ++role) {
        FUZZ_CHECK(!pet.roleSlots[role] || pet.roleSlots[role]->role == role);
    }
}

// What the main loop does with a freshly loaded Pet, squeezed into a few
// simulated seconds.
void exercise(Pet& pet)
{
    SDL_srand(1);
    pet.setRole(ROLE_DROP);
    (void)pet.iconFrame();
    uint64_t now = 0;
    for (int pass = 0; pass < 300; ++pass) {
        now += Pet::STEP_PERIOD + static_cast<uint64_t>(pass % 7) * 10;
        pet.update(now, pass % 50 == 49);
        if (SDL_Surface* frame = pet.currentFrame()) {
            FUZZ_CHECK(frame->w > 0 && frame->h > 0);
        }
        (void)pet.currentSound();
        (void)pet.soundChanged();
        if (pass % 60 == 0) {
            pet.runAway(pass % 120 == 0 ? 1 : -1);
        }
    }
    for (int32_t role = -1; role <= ROLE_COUNT; ++role) {
        pet.setRole(role);
        pet.update(now += 25, false);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::enterScratchFolder();
    fuzz::silenceSdlLog();
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
    // A folder skin "fz" with real files under the image name "a", so that
    // inputs naming it load frames and a sound.
    using fixture::png;
    fuzz::writeFile("skin/fz/a/1.png", png(2, 2, 8, 6, {std::string(8, '\x40'), std::string(8, '\xff')}));
    fuzz::writeFile("skin/fz/a/2.png", png(3, 1, 8, 2, {std::string(9, '\x7f')}));
    fuzz::writeFile("skin/fz/a/s.wav", fixture::wav(8000, 8, std::string(64, '\x80')));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Pet pet;
    {
        LoadedSkin skin =
            SkinLoader("Tavallinen").loadDefinition(std::string(reinterpret_cast<const char*>(data), size));
        pet.states = std::move(skin.states);
        pet.roleSlots = std::move(skin.roleSlots);
        pet.randomPool = std::move(skin.randomPool);
        pet.current = pet.states.empty() ? nullptr : pet.states.back().get();
    }
    checkPet(pet);
    exercise(pet);

    fuzz::writeFile("skin/fz.nvk", data, size);
    pet.loadSkin("fz");
    checkPet(pet);
    exercise(pet);
    return 0;
}
