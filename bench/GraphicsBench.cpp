#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/DamageRegion.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace platform;

namespace {

// The black fill every saver frame starts with, at full HD.
BENCHMARK(hv::bench::blackFill1080p);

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

// Rectangles as a frame's drawing reports them, for the damage benches.
std::vector<PixelRect> scatteredRects(int count)
{
    // Stars or sprites: small squares spread over the whole frame.
    std::vector<PixelRect> rects;
    std::uint32_t state = 12345;
    auto next = [&state](int limit) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % std::uint32_t(limit));
    };
    for (int i = 0; i < count; ++i) {
        const int x = next(1900), y = next(1060), side = 6 + next(14);
        rects.push_back({ x, y, x + side, y + side });
    }
    return rects;
}

std::vector<PixelRect> rectsAlongCurve(int count)
{
    // Tiny squares plotted along a figure that crosses the frame several times.
    std::vector<PixelRect> rects;
    for (int i = 0; i < count; ++i) {
        const double theta = 2 * std::numbers::pi * i / count;
        const int x = int(960 + 840 * std::sin(3 * theta)), y = int(540 + 470 * std::sin(4 * theta + 0.5));
        rects.push_back({ x - 2, y - 2, x + 3, y + 3 });
    }
    return rects;
}

// Adding a frame's rectangles one by one to an empty region: once it holds
// as many as it keeps, every further one merges.
void damageRegionAdd(benchmark::State& state, const std::vector<PixelRect>& rects)
{
    for (auto _ : state) {
        DamageRegion region;
        for (const PixelRect& rect : rects)
            region.add(rect);
        benchmark::DoNotOptimize(region.rects().data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(rects.size()));
}
BENCHMARK_CAPTURE(damageRegionAdd, scattered400, scatteredRects(400));
BENCHMARK_CAPTURE(damageRegionAdd, alongCurve1500, rectsAlongCurve(1500));

// What the window asks for each frame: the last two frames' damage joined,
// then limited to the bitmap.
void damageRegionJoinTwoFrames(benchmark::State& state)
{
    const std::vector<PixelRect> rects = scatteredRects(800);
    DamageRegion first, second;
    for (std::size_t i = 0; i < rects.size(); ++i)
        (i % 2 ? second : first).add(rects[i]);
    for (auto _ : state) {
        DamageRegion joined;
        joined.add(first);
        joined.add(second);
        benchmark::DoNotOptimize(joined.intersection({ 0, 0, 1920, 1080 }).rects().data());
    }
}
BENCHMARK(damageRegionJoinTwoFrames);

// What the window is sent: a full region (scattered shapes merged down to
// the rectangles kept, many of them overlapping) cut into rectangles of
// which no two overlap.
void damageRegionDisjoint(benchmark::State& state, const std::vector<PixelRect>& rects)
{
    DamageRegion region;
    for (const PixelRect& rect : rects)
        region.add(rect);
    for (auto _ : state)
        benchmark::DoNotOptimize(region.disjointRects().data());
    state.counters["kept"] = double(region.rects().size());
    state.counters["sent"] = double(region.disjointRects().size());
}
BENCHMARK_CAPTURE(damageRegionDisjoint, scattered400, scatteredRects(400));
BENCHMARK_CAPTURE(damageRegionDisjoint, alongCurve1500, rectsAlongCurve(1500));

} // namespace
