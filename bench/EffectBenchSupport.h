#pragma once

#include "HVCoreScreenSaver/HVFrame.h"
#include "HVCoreScreenSaver/HVPreferences.h"
#include "HVCoreScreenSaver/HVSaverRenderer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace hv::bench {

// The black fill of a full-HD frame alone: the floor every effect's frame
// pays, registered by each effect's bench beside its own frames.
inline void blackFill1080p(benchmark::State& state)
{
    auto context = platform::BitmapContext::make(1920, 1080);
    context->setFillColor(platform::Color::black());
    for (auto _ : state) {
        context->fillRect(context->bounds());
        benchmark::DoNotOptimize(context->pixelAt(0, 0));
    }
}

// A reader that answers the given numbers and nothing for any other key.
inline HVPreferences::Reader benchSettings(std::map<std::string, std::int64_t> stored)
{
    return [stored = std::move(stored)](const std::string& key) -> std::optional<platform::Value> {
        auto found = stored.find(key);
        if (found == stored.end())
            return std::nullopt;
        return platform::Value(found->second);
    };
}

// Consecutive frames of `renderer` at full HD, black fill included, from
// frame `first` on at `rate` frames per second.
inline void renderFrames1080p(benchmark::State& state, HVSaverRenderer& renderer, std::uint64_t first, std::int64_t rate)
{
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    std::uint64_t index = first;
    for (auto _ : state) {
        renderer.render(rect, { index++, rate, 0x5EED });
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
