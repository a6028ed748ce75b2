// Presenting one full-HD frame: from the drawn bitmap into the window's
// surface and onto the display. On a display ($DISPLAY) the window is real;
// without one, SDL's dummy driver stands in, which measures our side alone.
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/ScreenPresenter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Two hundred discs on black; `shift` moves them all.
std::unique_ptr<platform::BitmapContext> busyFrame(int shift = 0)
{
    auto frame = platform::BitmapContext::make(1920, 1080);
    frame->setFillColor(platform::Color::black());
    frame->fillRect(frame->bounds());
    for (int i = 0; i < 200; ++i) {
        frame->setFillColor(platform::Color::fromHSB(i / 200.0, 0.8, 1, 0.7));
        frame->fillEllipse({ (i * 97 + shift) % 1880 + 0.5, (i * 53 + shift) % 1040 + 0.5, 40, 40 });
    }
    return frame;
}

std::unique_ptr<platform::ScreenPresenter> makePresenter()
{
    if (!platform::ScreenPresenter::displayAvailable()) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("DISPLAY", ":hv-bench", 1);
    }
    return platform::ScreenPresenter::make("ScreenPresenterBench", { 1920, 1080 });
}

// Frames that change everywhere (the discs move every frame), and a frame
// shown again unchanged (a saver whose picture stands still).
void presentFrame1080p(benchmark::State& state)
{
    auto presenter = makePresenter();
    if (!presenter) {
        state.SkipWithError("no window");
        return;
    }
    const bool moving = state.range(0) != 0;
    const std::unique_ptr<platform::BitmapContext> frames[2] = { busyFrame(), busyFrame(moving ? 7 : 0) };
    std::size_t index = 0;
    for (auto _ : state) {
        presenter->present(*frames[index++ % 2]);
        presenter->pumpEvents();
    }
}
BENCHMARK(presentFrame1080p)->ArgName("moving")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What a frame cost before it reached the window: straight RGBA of the whole
// bitmap, now only paid where a file needs it.
void unpremultiplyFrame1080p(benchmark::State& state)
{
    const auto frame = busyFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(frame->unpremultipliedRGBA());
}
BENCHMARK(unpremultiplyFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
