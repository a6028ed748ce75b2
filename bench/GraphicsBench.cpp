#include "Platform/Graphics/BitmapContext.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// The black fill every saver frame starts with, at full HD.
void blackFill1080p(benchmark::State& state)
{
    auto context = BitmapContext::make(1920, 1080);
    context->setFillColor(Color::black());
    for (auto _ : state) {
        context->fillRect(context->bounds());
        benchmark::DoNotOptimize(context->pixelAt(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(blackFill1080p);

// The same fill through the general path used by bounded-only operators.
void destinationInFill1080p(benchmark::State& state)
{
    auto context = BitmapContext::make(1920, 1080);
    context->setFillColor(Color::black(0.5));
    context->setCompositingOperation(CompositingOperation::destinationIn);
    for (auto _ : state) {
        context->fillRect(context->bounds());
        benchmark::DoNotOptimize(context->pixelAt(0, 0));
    }
}
BENCHMARK(destinationInFill1080p);

void strokeLines1080p(benchmark::State& state)
{
    auto context = BitmapContext::make(1920, 1080);
    context->setStrokeColor(Color::fromHSB(0.3, 0.9, 1));
    context->setLineWidth(2);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            context->strokeLine({ double(i * 19), 0 }, { double(1920 - i * 19), 1080 });
        benchmark::DoNotOptimize(context->pixelAt(0, 0));
    }
}
BENCHMARK(strokeLines1080p);

} // namespace
