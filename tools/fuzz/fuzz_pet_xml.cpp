// An XML sprite-sheet pet file as `nalvu-skin import` reads it: any bytes as
// "pet.xml", read into a draft skin (the XML, the base64 sprite sheet cut
// into tiles, the animations mapped onto States, the sounds decoded), then
// fitted to the ground line as the import does before it writes anything.
#include "FuzzSupport.h"
#include "SheetPetImport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::enterScratchFolder();
    fuzz::silenceSdlLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile("pet.xml", data, size);
    SheetPetImport pet;
    SkinDraft draft;
    if (!pet.read("pet.xml", "pet.xml", draft)) {
        FUZZ_CHECK(!pet.problem.empty());
        return 0;
    }
    FUZZ_CHECK(!draft.states.empty());
    for (const SkinDraft::DraftState& state : draft.states) {
        FUZZ_CHECK(!state.frames.empty() && state.interval > 0);
        for (int picture : state.frames) {
            FUZZ_CHECK(picture >= 0 && static_cast<size_t>(picture) < draft.pictures.size());
            FUZZ_CHECK(draft.pictures[static_cast<size_t>(picture)] != nullptr);
        }
    }
    std::string problem;
    if (draft.fit(0, problem)) {
        FUZZ_CHECK(draft.frameHeight <= SkinDraft::MAX_FRAME_HEIGHT && draft.frameWidth > 0);
    } else {
        FUZZ_CHECK(!problem.empty());
    }
    return 0;
}
