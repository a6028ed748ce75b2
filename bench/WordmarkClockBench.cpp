// The aurora glass clock's step and the game heading's drawing: what a shown
// aurora wordmark pays 30 times a second, and what a game pays per heading frame.
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVBoardWordmarkView.h"
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVGameStatusWordmark.h"
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVRainbowAuroraGlassClock.h"
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVRainbowAuroraGlassProbe.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"

#include <benchmark/benchmark.h>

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

} // namespace
