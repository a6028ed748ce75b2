// One step of a full about-icon burst: 40 icons moved, each panel placed and
// its icon drawn. Aim: 2 ms per step. On an X display (run it under Xvfb:
// xvfb-run -s "-screen 0 1920x1080x24" build/bench/IconBurstBench) the
// OnDisplay runs move each icon's own window there, give it its picture and
// shape for the new angle (kept on the server after their first showing) and
// wait until the server has done it: the CPU column is ours, the time also
// the server's, most of it spent moving shaped windows over each other. The
// others draw each panel into a surface of its own at scale 2, as a
// compositor keeps them, with no display.
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVIconBurst.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/OverlayWindow.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// A seeded source, so every run flies the same icons.
hv::HVAboutRandomSource seededSource()
{
    return [state = std::uint64_t { 0x2545F4914F6CDD1D }](double lower, double upper) mutable {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return lower + (upper - lower) * static_cast<double>(state >> 11) * 0x1.0p-53;
    };
}

platform::Image iconImage()
{
    auto context = platform::BitmapContext::make(96, 96, 2);
    platform::Path disc;
    disc.addOval({ 4, 4, 40, 40 });
    context->setFillColor(platform::Color::rgb(0.3, 0.5, 0.9));
    context->fillPath(disc);
    return context->makeImage();
}

void BM_IconBurstStep(benchmark::State& state, hv::HVAboutAnimationStyle style, bool onDisplay)
{
    if (onDisplay && !std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display (xvfb-run)");
        return;
    }
    platform::OverlayWindow::setDisplayEnabled(onDisplay);
    platform::Screen::setMainOverride(platform::Screen { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1048 } });
    auto window = std::make_shared<platform::Window>(platform::Rect { 730, 210, 460, 660 });
    auto icon = std::make_shared<platform::View>(platform::Rect { 166, 254, 128, 128 });
    window->setContentView(std::make_shared<platform::View>());
    window->contentView()->addSubview(icon);
    window->makeKeyAndOrderFront();
    auto burst = hv::HVIconBurst::make([] { return false; }, seededSource());
    const hv::HVAboutAnimationConfiguration configuration { style, 40, hv::HVAboutAnimationArtwork::appIcon(), 48, 1 };
    const auto image = iconImage();
    std::vector<std::unique_ptr<platform::BitmapContext>> surfaces;
    std::int64_t launches = 0;
    for (auto _ : state) {
        if (burst->particles().size() < 40) {
            ++launches;
            state.PauseTiming();
            burst->stop();
            burst->start(*icon, image, configuration);
            state.ResumeTiming();
        }
        burst->advance(1.0 / 60);
        if (onDisplay) {
            platform::OverlayWindow::sync();
            continue;
        }
        // Each moved panel's surface is drawn again (at scale 2).
        surfaces.resize(burst->particles().size());
        for (std::size_t index = 0; index < burst->particles().size(); ++index) {
            const auto& particle = burst->particles()[index];
            const auto frame = particle.window->frameOnScreen();
            if (!surfaces[index])
                surfaces[index] = platform::BitmapContext::make(static_cast<int>(frame.width() * 2), static_cast<int>(frame.height() * 2), 2);
            particle.window->contentView()->display(*surfaces[index]);
        }
        benchmark::DoNotOptimize(surfaces.data());
    }
    state.counters["launches"] = static_cast<double>(launches);
    burst->stop();
    platform::OverlayWindow::setDisplayEnabled(true);
    platform::Screen::setMainOverride(std::nullopt);
}

BENCHMARK_CAPTURE(BM_IconBurstStep, tossedIcons, hv::HVAboutAnimationStyle::tossedIcons, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IconBurstStep, spiral, hv::HVAboutAnimationStyle::spiral, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IconBurstStep, bouncingMarbles, hv::HVAboutAnimationStyle::bouncingMarbles, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IconBurstStep, tossedIconsOnDisplay, hv::HVAboutAnimationStyle::tossedIcons, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IconBurstStep, spiralOnDisplay, hv::HVAboutAnimationStyle::spiral, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IconBurstStep, bouncingMarblesOnDisplay, hv::HVAboutAnimationStyle::bouncingMarbles, true)->Unit(benchmark::kMillisecond);

} // namespace
