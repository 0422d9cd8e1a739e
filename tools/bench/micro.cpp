// nalvu_bench_micro [Google Benchmark options]
// Times the work Nalvu does outside SDL's drawing: reading a skin definition,
// loading each built-in skin, one Pet::update, building the settings menu and
// one render of the open menu. Run it with SDL_VIDEO_DRIVER=dummy (scripts/bench does); the
// settings are read from and written to a throw-away folder.

#include "menu/DlgMainMenu.h"
#include "pet/Pet.h"
#include "skin/BuiltinSkins.h"
#include "skin/SkinParser.h"

#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void parseDefinition(benchmark::State& state)
{
    const BuiltinSkin& skin = builtinSkins[0];
    const char* text = reinterpret_cast<const char*>(skin.definition.data);
    const uint32_t size = skin.definition.size;
    for (auto _ : state) {
        // No Pet: only the text is read, nothing is loaded.
        SkinParser parser;
        for (uint32_t i = 0; i < size; ++i) {
            parser.feed(text[i]);
        }
        parser.finish();
        benchmark::DoNotOptimize(parser.pending.count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
    state.SetLabel(std::string(skin.name) + ", " + std::to_string(size) + " bytes");
}
BENCHMARK(parseDefinition);

void loadBuiltinSkin(benchmark::State& state)
{
    const BuiltinSkin& skin = builtinSkins[state.range(0)];
    Pet pet;
    size_t frames = 0;
    for (auto _ : state) {
        pet.loadSkin(skin.name);
        frames = 0;
        for (const auto& s : pet.states) {
            frames += s->frames.size();
        }
    }
    state.SetLabel(std::string(skin.name) + ", " + std::to_string(pet.states.size()) + " States, " +
                   std::to_string(frames) + " frames");
}
BENCHMARK(loadBuiltinSkin)->DenseRange(0, BUILTIN_SKIN_COUNT - 1)->Unit(benchmark::kMillisecond);

// One call of update as the main loop makes it: the clock moves on by the
// sleep that the previous call asked for plus a millisecond of drawing.
void petUpdate(benchmark::State& state)
{
    Pet pet(builtinSkins[0].name);
    pet.x = 960;
    pet.y = 540;
    pet.screenWidth = 1920;
    pet.screenHeight = 1080;
    uint64_t now = 1000;
    for (auto _ : state) {
        const uint64_t sleep = pet.update(now, false);
        benchmark::DoNotOptimize(pet.currentFrame());
        now += sleep + 1;
    }
    state.counters["simulated_s"] = static_cast<double>(now - 1000) / 1000.0;
}
BENCHMARK(petUpdate);

// Start-up builds the menu once: background, fonts, controls, settings file.
void menuConstruct(benchmark::State& state)
{
    for (auto _ : state) {
        DlgMainMenu menu;
        benchmark::DoNotOptimize(menu.surface);
    }
}
BENCHMARK(menuConstruct)->Unit(benchmark::kMillisecond);

// The open menu redraws itself in every pass.
void menuRender(benchmark::State& state)
{
    DlgMainMenu menu;
    Pet pet(builtinSkins[0].name);
    menu.setClosed(false);
    for (auto _ : state) {
        menu.setPreview(pet.iconFrame());
        SDL_Surface* surface = menu.render();
        benchmark::DoNotOptimize(surface);
    }
    SDL_Surface* surface = menu.render();
    if (surface) {
        state.SetLabel(std::to_string(surface->w) + " x " + std::to_string(surface->h));
    }
}
BENCHMARK(menuRender)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The menu reads and writes its settings file: keep the user's own out of it.
    std::string home = (std::filesystem::temp_directory_path() / "nalvu-bench-XXXXXX").string();
    if (!mkdtemp(&home[0])) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    if (!SDL_Init(SDL_INIT_VIDEO) || !TTF_Init()) {
        std::fprintf(stderr, "SDL start failed: %s\n", SDL_GetError());
        return 1;
    }
    // Skin and frame messages would drown the table.
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_WARN);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    TTF_Quit();
    SDL_Quit();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return 0;
}
