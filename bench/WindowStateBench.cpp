// A window state change reaching its listeners: a window that is miniaturized
// and restored, heard by the observers a branded panel has (a water view and
// a few others of other names and windows), and the same post from another
// thread carried to the main run loop.
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowNotification.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

using namespace platform;

namespace {

// `listeners` observers of the miniaturize pair from any sender, plus as many
// of other names and of another window, which must cost little.
std::vector<ScopedObservation> listen(Window& other, int listeners, int& heard)
{
    auto& center = NotificationCenter::defaultCenter();
    std::vector<ScopedObservation> observations;
    for (int i = 0; i < listeners; ++i) {
        for (const char* name : { WindowNotification::didMiniaturize, WindowNotification::didDeminiaturize })
            observations.emplace_back(center, center.addObserver(name, nullptr, [&heard](const Notification&) { ++heard; }));
        observations.emplace_back(center, center.addObserver(WindowNotification::didBecomeKey, nullptr, [&heard](const Notification&) { ++heard; }));
        observations.emplace_back(center, center.addObserver("", &other, [&heard](const Notification&) { ++heard; }));
    }
    return observations;
}

void BM_MiniaturizeAndRestore(benchmark::State& state)
{
    Window window({ 0, 0, 640, 360 });
    Window other({ 0, 0, 10, 10 });
    window.makeKeyAndOrderFront();
    int heard = 0;
    auto observations = listen(other, static_cast<int>(state.range(0)), heard);
    for (auto _ : state) {
        window.miniaturize();
        window.deminiaturize();
    }
    benchmark::DoNotOptimize(heard);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_MiniaturizeAndRestore)->Arg(1)->Arg(8)->Arg(64);

void BM_PostFromAnotherThread(benchmark::State& state)
{
    RunLoop::resetMain();
    Window window({ 0, 0, 640, 360 });
    Window other({ 0, 0, 10, 10 });
    int heard = 0;
    auto observations = listen(other, 8, heard);
    constexpr int batch = 256; // so that starting the thread weighs little
    for (auto _ : state) {
        std::thread([&] {
            for (int i = 0; i < batch; ++i)
                NotificationCenter::defaultCenter().post(WindowNotification::didMiniaturize, &window);
        }).join();
        RunLoop::main().runOnce();
    }
    benchmark::DoNotOptimize(heard);
    state.SetItemsProcessed(state.iterations() * batch);
    RunLoop::resetMain();
}
BENCHMARK(BM_PostFromAnotherThread);

} // namespace
