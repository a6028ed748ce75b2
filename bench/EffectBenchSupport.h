#pragma once

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"

#include <benchmark/benchmark.h>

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

} // namespace hv::bench
