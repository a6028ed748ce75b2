// What drawing controls costs now that they read their environment and
// resolve named colours when they draw: reading a view's kept environment
// beside making it from the desktop's settings (what every declarative
// control did each time it drew), resolving a named colour, and drawing a
// small panel of controls again, as a window does when one of them changed.
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/ToggleView.h"
#include "Platform/UI/Window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace platform;

namespace {

std::shared_ptr<View> controlPanel()
{
    auto root = std::make_shared<View>(Rect { 0, 0, 320, 160 });
    auto button = Button::pushButton("Revert to Defaults");
    button->setFrameOrigin({ 10, 120 });
    auto checkbox = Button::checkbox("Classic tile size");
    checkbox->setFrameOrigin({ 10, 90 });
    auto slider = std::make_shared<Slider>(Rect { 10, 60, 200, 28 }, 0.4);
    auto label = Label::labelWithString("25 fps");
    label->setFrameOrigin({ 220, 64 });
    auto toggle = std::make_shared<ToggleView>("Motion", true);
    toggle->setFrameOrigin({ 10, 20 });
    for (const auto& view : std::vector<std::shared_ptr<View>> { button, checkbox, slider, label, toggle })
        root->addSubview(view);
    return root;
}

void BM_ReadKeptEnvironment(benchmark::State& state)
{
    Window window({ 0, 0, 320, 160 });
    auto root = controlPanel();
    window.setContentView(root);
    const View& leaf = *root->subviews().back();
    for (auto _ : state)
        benchmark::DoNotOptimize(leaf.environment().colorScheme);
}
BENCHMARK(BM_ReadKeptEnvironment);

void BM_MakeEnvironmentFromTheDesktop(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ViewEnvironment::system(1).colorScheme);
}
BENCHMARK(BM_MakeEnvironmentFromTheDesktop);

void BM_ResolveNamedColor(benchmark::State& state)
{
    ViewEnvironment environment;
    environment.colorScheme = ColorScheme::dark;
    std::size_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(resolvedColor(allNamedColors[index], environment));
        index = (index + 1) % allNamedColors.size();
    }
}
BENCHMARK(BM_ResolveNamedColor);

void BM_DrawControlPanel(benchmark::State& state)
{
    Window window({ 0, 0, 320, 160 });
    window.setContentView(controlPanel());
    for (auto _ : state) {
        window.contentView()->setNeedsDisplay(true);
        benchmark::DoNotOptimize(window.display());
    }
}
BENCHMARK(BM_DrawControlPanel);

} // namespace
