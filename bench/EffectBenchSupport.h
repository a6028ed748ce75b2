#pragma once

#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "HVCoreScreenSaver/Runtime/HVSaverRenderer.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace hv::bench {

// The black fill of a full-HD frame alone, registered by each effect's bench
// beside its own frames: what painting every pixel once costs. A bitmap
// paints such a fill only where it changes pixels (over a black bitmap, a
// black fill paints nothing), so before each timed fill, untimed, the whole
// frame is made white.
inline void blackFill1080p(benchmark::State& state)
{
    auto context = platform::BitmapContext::make(1920, 1080);
    for (auto _ : state) {
        state.PauseTiming();
        context->setFillColor(platform::Color::white());
        context->fillRect(context->bounds());
        benchmark::DoNotOptimize(context->pixelAt(0, 0));
        state.ResumeTiming();
        context->setFillColor(platform::Color::black());
        context->fillRect(context->bounds());
        benchmark::DoNotOptimize(context->pixelAt(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}

// A settings reader that answers the given numbers and nothing else (so
// every other setting keeps its initial value).
inline hv::HVPreferences::Reader storedSettings(std::map<std::string, std::int64_t> values = {})
{
    return [values = std::move(values)](const std::string& key) -> std::optional<platform::Value> {
        auto found = values.find(key);
        if (found == values.end())
            return std::nullopt;
        return platform::Value(found->second);
    };
}

// One full-HD frame per iteration, black fill included: frame `first` at
// `rate` frames per second, then each next frame `advance` further on (0
// draws the same frame again, as a window redrawn without a new tick),
// with the view's random seed `seed`.
inline void renderFrames1080p(benchmark::State& state, hv::HVSaverRenderer& renderer, std::int64_t rate,
    std::uint64_t first, std::uint64_t advance, std::uint64_t seed = 0x5EED)
{
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    std::uint64_t index = first;
    for (auto _ : state) {
        renderer.render(rect, { index, rate, seed });
        index += advance;
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}

// One full-HD frame per iteration, each right after a reset: the frame a
// restart or a capture of frame `index` costs, with every cache rebuilt.
inline void renderAfterReset1080p(benchmark::State& state, hv::HVSaverRenderer& renderer, std::int64_t rate, std::uint64_t index)
{
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    for (auto _ : state) {
        renderer.reset();
        renderer.render(rect, { index, rate, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}

// The saver `name` as the build assembles it, with its generated resources.
inline std::shared_ptr<platform::Bundle> builtSaver(const std::string& name)
{
    return platform::Bundle::open(std::string(HV_BUILD_ROOT) + "/Savers/" + name + ".saver");
}

// Frames of a renderer made from a built saver's resources (skipped when it
// could not be made), each also asked for its sounds first as the live view
// does before drawing it.
inline void renderLiveFrames1080p(benchmark::State& state, const std::shared_ptr<HVEffectRenderer>& renderer, std::int64_t rate,
    std::uint64_t from)
{
    if (!renderer) {
        state.SkipWithError("the renderer could not be made (is the saver built?)");
        return;
    }
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    std::uint64_t index = from;
    for (auto _ : state) {
        const HVFrame frame { index++, rate, 0x5EED };
        benchmark::DoNotOptimize(renderer->sounds(rect, frame));
        renderer->render(rect, frame);
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}

// The same frames drawn the plain way for comparison: the black fill, then
// every shape `shapes` gives for a frame index as a path of its own.
template <typename Shapes>
void drawShapesAsPaths1080p(benchmark::State& state, std::uint64_t first, const Shapes& shapes)
{
    auto context = platform::BitmapContext::make(1920, 1080);
    const platform::Rect rect = context->bounds();
    std::uint64_t index = first;
    for (auto _ : state) {
        context->setFillColor(platform::Color::black());
        context->fillRect(rect);
        shapes(*context, rect, index++);
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}

} // namespace hv::bench
