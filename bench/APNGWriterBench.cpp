// One animation frame of a running saver at full HD: the change against the
// frame before found, made straight, filtered and compressed. The frames come
// from real effects (Starfold's stars move everywhere; Kissring adds a disc
// to a kept picture); drawing them is left out of the time.
#include "Kissring/KissringRenderer.h"
#include "Platform/Graphics/APNGWriter.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/PNGCodec.h"
#include "Starfold/StarfoldRenderer.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace hv;

namespace {

template<typename Renderer>
void encodeFrames(benchmark::State& state, Renderer& renderer)
{
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    auto writer = platform::APNGWriter::make(1920, 1080);
    std::uint64_t index = 0;
    auto draw = [&] {
        context->setFillColor(platform::Color::black());
        context->fillRect(context->bounds());
        renderer.render(context->bounds(), { index++, 30, 0x5EED });
    };
    draw();
    (void)writer->encode(*context);
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        draw();
        state.ResumeTiming();
        auto frame = writer->encode(*context);
        bytes += frame ? frame->compressed.size() : 0;
    }
    state.counters["bytes/frame"] = benchmark::Counter(double(bytes) / double(state.iterations()));
}

void apngFrameStarfold1080p(benchmark::State& state)
{
    auto renderer = StarfoldRenderer::make(nullptr, [](const std::string&) -> std::optional<platform::Value> { return std::nullopt; });
    encodeFrames(state, *renderer);
}
BENCHMARK(apngFrameStarfold1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void apngFrameKissring1080p(benchmark::State& state)
{
    auto renderer = KissringRenderer::make(nullptr, [](const std::string&) -> std::optional<platform::Value> { return std::nullopt; });
    encodeFrames(state, *renderer);
}
BENCHMARK(apngFrameKissring1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A whole still frame, as a capture writes it.
void pngStillStarfold1080p(benchmark::State& state)
{
    auto renderer = StarfoldRenderer::make(nullptr, [](const std::string&) -> std::optional<platform::Value> { return std::nullopt; });
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    context->setFillColor(platform::Color::black());
    context->fillRect(context->bounds());
    renderer->render(context->bounds(), { 120, 30, 0x5EED });
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::PNGCodec::encode(*context));
}
BENCHMARK(pngStillStarfold1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
