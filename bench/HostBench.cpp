// The host's drawing of one saver frame at full HD, beside the black fill
// alone: the reference every effect's cost is read against.
#include "Host/SaverLoader.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// Both the bitmap and the saver's view take this size, so the two benchmarks cover the same 1920 ×
// 1080 pixels and their times compare directly.
constexpr int width = 1920;
constexpr int height = 1080;

void blackFill1080p(benchmark::State& state)
{
    auto context = BitmapContext::make(width, height);
    context->setFillColor(Color::black());
    for (auto _ : state) {
        context->fillRect(context->bounds());
        benchmark::DoNotOptimize(context->pixelAt(0, 0));
    }
}
BENCHMARK(blackFill1080p);

void fixtureSaverDrawRect1080p(benchmark::State& state)
{
    // Loading and making the view stay outside the loop, so only drawRect is timed.
    auto saver = host::SaverLoader::load(HV_FIXTURE_SAVER);
    if (!saver) {
        // SkipWithError only marks the run as failed; the return keeps the code below from
        // dereferencing a missing saver.
        state.SkipWithError(saver.error().description.c_str());
        return;
    }
    auto view = host::SaverLoader::makeView(*saver, Rect { 0, 0, width, height }, false);
    if (!view) {
        state.SkipWithError(view.error().description.c_str());
        return;
    }
    auto context = BitmapContext::make(width, height);
    // drawRect is passed no context, so this one is made current first; declared after the bitmap,
    // it is destroyed before it.
    CurrentGraphicsContext current(context.get());
    for (auto _ : state) {
        (*view)->drawRect((*view)->bounds());
        benchmark::DoNotOptimize(context->pixelAt(0, 0));
    }
}
BENCHMARK(fixtureSaverDrawRect1080p);

} // namespace
