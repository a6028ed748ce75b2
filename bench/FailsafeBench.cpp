// One failsafe frame at 1920x1080 (the black fill and the bobbing update
// message, as the entry view draws it every tick) for messages from the
// built-in line up to a Failsafe table's 4 MB cap, beside the black fill alone.
#include "Platform/Graphics/BitmapContext.h"
#include "SaverBootstrap/SaverEntry/FailsafeDrawing.h"
#include "SaverBootstrap/SaverEntry/FailsafeMessageLayout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using hv::entry::FailsafeDrawing;
using hv::entry::FailsafeMessageLayout;

constexpr int width = 1920;
constexpr int height = 1080;

void BM_BlackFill(benchmark::State& state)
{
    auto context = platform::BitmapContext::make(width, height);
    for (auto _ : state)
        FailsafeDrawing::fillBackground(*context, context->bounds());
}
BENCHMARK(BM_BlackFill)->Unit(benchmark::kMillisecond);

// A message of about `bytes` bytes of words.
std::string messageOf(std::size_t bytes)
{
    std::string message = "Please update Halvorn ScreenSavers Quon.";
    while (message.size() < bytes)
        message += " Install the latest ScreenSavers Quon, then quit and reopen System Settings.";
    return message;
}

void BM_FailsafeFrame(benchmark::State& state)
{
    const std::string message = messageOf(static_cast<std::size_t>(state.range(0)));
    auto context = platform::BitmapContext::make(width, height);
    FailsafeMessageLayout layout(message); // the view keeps one for its message
    double phase = 0;
    for (auto _ : state) {
        FailsafeDrawing::fillBackground(*context, context->bounds());
        FailsafeDrawing::drawMessage(*context, context->bounds(), phase, layout);
        phase += FailsafeDrawing::phaseStep; // the message bobs every tick
    }
    state.SetLabel(std::to_string(message.size()) + " bytes");
}
BENCHMARK(BM_FailsafeFrame)->Arg(0)->Arg(1 << 20)->Arg(4 * 1024 * 1024 - 100)->Unit(benchmark::kMillisecond);

// What a view pays once for its message: cutting it and the first layout.
void BM_FailsafeFirstFrame(benchmark::State& state)
{
    const std::string message = messageOf(static_cast<std::size_t>(state.range(0)));
    auto context = platform::BitmapContext::make(width, height);
    for (auto _ : state) {
        FailsafeMessageLayout layout(message);
        FailsafeDrawing::fillBackground(*context, context->bounds());
        FailsafeDrawing::drawMessage(*context, context->bounds(), 0, layout);
    }
}
BENCHMARK(BM_FailsafeFirstFrame)->Arg(0)->Arg(4 * 1024 * 1024 - 100)->Unit(benchmark::kMillisecond);

} // namespace
