// One frame of a saver while the wordmark entrance plays, at 1920x1080, for
// every entrance style, beside the black fill alone.
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVAnimatedIceWordmark.h"
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVIceWordmarkAnimation.h"
#include "Platform/Graphics/BitmapContext.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;

void blackFill(platform::BitmapContext& context)
{
    context.setFillColor(platform::Color::black());
    context.fillRect(context.bounds());
}

void BM_BlackFill(benchmark::State& state)
{
    auto context = platform::BitmapContext::make(width, height);
    for (auto _ : state)
        blackFill(*context);
}
BENCHMARK(BM_BlackFill)->Unit(benchmark::kMillisecond);

void BM_EntranceFrame(benchmark::State& state)
{
    const auto animation = hv::HVIceWordmarkAnimationCases::allCases()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(hv::rawValue(animation));
    auto context = platform::BitmapContext::make(width, height);
    const platform::Size canvas { width, height };
    double progress = 0.3;
    for (auto _ : state) {
        blackFill(*context);
        hv::HVAnimatedIceWordmark wordmark(animation, progress, 0.58, false, context->bounds());
        wordmark.draw(*context, canvas);
        progress = progress < 0.7 ? progress + 0.001 : 0.3; // a fresh pose every frame, as while playing
    }
}
BENCHMARK(BM_EntranceFrame)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

// A whole entrance: every frame of its seven seconds at 30 frames per second
// over the black fill, so the figure is what one start of a saver pays.
void BM_EntranceRun(benchmark::State& state)
{
    const auto animation = hv::HVIceWordmarkAnimationCases::allCases()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(hv::rawValue(animation));
    auto context = platform::BitmapContext::make(width, height);
    const platform::Size canvas { width, height };
    constexpr int frames = 210;
    for (auto _ : state) {
        for (int frame = 1; frame < frames; ++frame) {
            blackFill(*context);
            hv::HVAnimatedIceWordmark wordmark(animation, static_cast<double>(frame) / frames, 0.58, false, context->bounds());
            wordmark.draw(*context, canvas);
        }
    }
}
BENCHMARK(BM_EntranceRun)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

} // namespace
