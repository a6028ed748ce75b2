// The aurora glass clock's step and the game heading's drawing: what a shown
// aurora wordmark pays 30 times a second, and what a game pays per heading frame.
// The aurora glass wordmark's frame at the options sheet's footer size on the
// software GPU (HV_GPU_DEVICE=software unless set): the ice glass drawn into
// a layer, the colour shader's pass, the read-back and the draw; beside it
// the plain ice wordmark (what the footer draws without a GPU: the glass kept
// fitted at the footer's pixel size, copied).
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassClock.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassProbe.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassResources.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVBoardWordmarkView.h"
#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVGameStatusWordmark.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

// One timer step of a running clock whose wordmark is visibly shown: the
// refresh (every condition asked, the probe's visibility test included), the
// tick and the publication.
void auroraClockStep(benchmark::State& state)
{
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    platform::Application::shared().activate();
    platform::Window window(platform::Rect { 0, 0, 400, 120 });
    window.makeKeyAndOrderFront();
    auto clock = hv::HVRainbowAuroraGlassClock::make();
    std::uint64_t publications = 0;
    clock->setPhaseObserver([&](double) { ++publications; });
    auto content = std::make_shared<platform::View>();
    auto probe = std::make_shared<hv::HVRainbowAuroraGlassProbe>(clock);
    probe->setFrame({ 20, 20, 300, 80 });
    content->addSubview(probe);
    clock->setPresented(true);
    clock->setAnimationEnabled(true);
    window.setContentView(content);
    platform::RunLoop::main().runOnce();
    if (!clock->isRunning()) {
        state.SkipWithError("the clock did not start");
        return;
    }
    for (auto _ : state)
        clock->timerStep();
    benchmark::DoNotOptimize(publications);
    probe->disconnect();
    platform::AccessibilityDisplayOptions::resetOverrides();
}
BENCHMARK(auroraClockStep);

// One frame of the game heading over a 576 × 480 board at 2 pixels per point:
// the glass image and its shadow come from their caches after the first.
void gameHeadingFrame(benchmark::State& state)
{
    const platform::Rect board { 0, 0, 576, 480 };
    hv::HVGameStatusWordmark heading("Pebblerun", hv::HVRainbowGlassFinish::violet, hv::HVBoardWordmarkView::titleFrame(board));
    auto context = platform::BitmapContext::make(1152, 960, 2);
    if (!context) {
        state.SkipWithError("no bitmap");
        return;
    }
    for (auto _ : state)
        heading.display(*context);
}
BENCHMARK(gameHeadingFrame)->Unit(benchmark::kMillisecond);

// The footer of the options sheet (brand wordmark scale 0.88): 366.08 x 38.72
// points, the dark panel's colour amount, at `scale` pixels a point.
void auroraWordmarkFooterFrame(benchmark::State& state, double scale, bool effect)
{
    ::setenv("HV_GPU_DEVICE", "software", 0);
    if (effect && !hv::HVRainbowAuroraGlassResources::available()) {
        state.SkipWithError("no aurora glass shader on this device");
        return;
    }
    const platform::Rect footer { 0, 0, 366.08, 38.72 };
    hv::HVRainbowAuroraGlassWordmark wordmark("Halvorn", { 7, effect ? 49.68376706484641 : 0 }, { true, true, false }, true, footer);
    wordmark.setAppearance({ .dark = true });
    auto bitmap = platform::BitmapContext::make(int(std::ceil(footer.width() * scale)), int(std::ceil(footer.height() * scale)), scale);
    if (!bitmap) {
        state.SkipWithError("no bitmap");
        return;
    }
    for (auto _ : state) {
        wordmark.draw(*bitmap, footer);
        benchmark::DoNotOptimize(bitmap->premultipliedPixels().rows);
    }
}
BENCHMARK_CAPTURE(auroraWordmarkFooterFrame, AuroraScale1, 1.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(auroraWordmarkFooterFrame, AuroraScale2, 2.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(auroraWordmarkFooterFrame, PlainIceScale1, 1.0, false)->Unit(benchmark::kMillisecond);

} // namespace
