// Presenting one full-HD frame: from the drawn bitmap into the window's
// surface and onto the display. On a display ($DISPLAY) the window is real;
// without one, SDL's dummy driver stands in, which measures our side alone.
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/ScreenPresenter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

std::unique_ptr<platform::BitmapContext> busyFrame()
{
    auto frame = platform::BitmapContext::make(1920, 1080);
    frame->setFillColor(platform::Color::black());
    frame->fillRect(frame->bounds());
    for (int i = 0; i < 200; ++i) {
        frame->setFillColor(platform::Color::fromHSB(i / 200.0, 0.8, 1, 0.7));
        frame->fillEllipse({ (i * 97) % 1880 + 0.5, (i * 53) % 1040 + 0.5, 40, 40 });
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

void presentFrame1080p(benchmark::State& state)
{
    auto presenter = makePresenter();
    if (!presenter) {
        state.SkipWithError("no window");
        return;
    }
    const auto frame = busyFrame();
    for (auto _ : state) {
        presenter->present(*frame);
        presenter->pumpEvents();
    }
}
BENCHMARK(presentFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
