#pragma once

#include "HVCoreScreenSaver/HVEffectRenderer.h"
#include "HVCoreScreenSaver/HVPreferences.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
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

// The saver `name` as the build assembles it, with its generated resources.
inline std::shared_ptr<platform::Bundle> builtSaver(const std::string& name)
{
    return platform::Bundle::open(std::string(HV_BUILD_ROOT) + "/Savers/" + name + ".saver");
}

// A settings reader that answers the given numbers and nothing else.
inline HVPreferences::Reader settings(std::map<std::string, std::int64_t> stored = {})
{
    return [stored = std::move(stored)](const std::string& key) -> std::optional<platform::Value> {
        auto found = stored.find(key);
        if (found == stored.end())
            return std::nullopt;
        return platform::Value(found->second);
    };
}

// One frame per iteration at full HD, frame indices counting up from `from`
// at `rate` frames per second. With `sounds` each frame is also asked for
// its sounds, as the live view does before drawing it.
inline void renderFrames1080p(benchmark::State& state, const std::shared_ptr<HVEffectRenderer>& renderer, std::int64_t rate,
    std::uint64_t from, bool sounds = false)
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
        if (sounds)
            benchmark::DoNotOptimize(renderer->sounds(rect, frame));
        renderer->render(rect, frame);
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}

} // namespace hv::bench
