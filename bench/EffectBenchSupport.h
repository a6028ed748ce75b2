#pragma once

#include "HVCoreScreenSaver/HVPreferences.h"
#include "HVCoreScreenSaver/HVSaverRenderer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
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

// A reader of stored settings that answers the given numbers; nothing stored
// means every default.
inline HVPreferences::Reader storedSettings(std::map<std::string, std::int64_t> stored = {})
{
    return [stored = std::move(stored)](const std::string& key) -> std::optional<platform::Value> {
        auto found = stored.find(key);
        if (found == stored.end())
            return std::nullopt;
        return platform::Value(found->second);
    };
}

// Steady running at full HD: one frame per iteration, frames advancing from
// `firstIndex` at `rate` frames per second, black fill included.
inline void runFrames1080p(benchmark::State& state, HVSaverRenderer& renderer, std::int64_t rate, std::uint64_t firstIndex = 0)
{
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    std::uint64_t index = firstIndex;
    for (auto _ : state) {
        renderer.render(rect, { index++, rate, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}

} // namespace hv::bench
