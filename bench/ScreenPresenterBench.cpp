// Presenting full-HD frames: from the drawn bitmap into the window's surface
// and onto the display. On a display ($DISPLAY) the window is real; without
// one, SDL's dummy driver stands in, which measures our side alone.
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/ScreenPresenter.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int frameWidth = 1920;
constexpr int frameHeight = 1080;

// Two hundred discs on black; `shift` moves them all.
void drawBusyFrame(platform::GraphicsContext& frame, int shift)
{
    frame.setFillColor(platform::Color::black());
    frame.fillRect({ 0, 0, double(frameWidth), double(frameHeight) });
    for (int i = 0; i < 200; ++i) {
        frame.setFillColor(platform::Color::fromHSB(i / 200.0, 0.8, 1, 0.7));
        frame.fillEllipse({ (i * 97 + shift) % 1880 + 0.5, (i * 53 + shift) % 1040 + 0.5, 40, 40 });
    }
}

std::unique_ptr<platform::ScreenPresenter> makePresenter()
{
    if (!platform::ScreenPresenter::displayAvailable()) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("DISPLAY", ":hv-bench", 1);
    }
    return platform::ScreenPresenter::make("ScreenPresenterBench", { frameWidth, frameHeight });
}

// One bitmap drawn again before each frame (drawing not timed): 0 the discs
// move everywhere, 1 the same picture is drawn again, 2 nothing is drawn.
void presentFrame1080p(benchmark::State& state)
{
    auto presenter = makePresenter();
    if (!presenter) {
        state.SkipWithError("no window");
        return;
    }
    const auto change = state.range(0);
    auto frame = platform::BitmapContext::make(frameWidth, frameHeight);
    drawBusyFrame(*frame, 0);
    presenter->present(*frame);
    int shift = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (change == 0)
            drawBusyFrame(*frame, shift += 7);
        else if (change == 1)
            drawBusyFrame(*frame, 0);
        state.ResumeTiming();
        presenter->present(*frame);
        presenter->pumpEvents();
    }
}
BENCHMARK(presentFrame1080p)->ArgName("moving0_same1_none2")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A saver's view as the window draws it: black, the renderer's background,
// then a small shape that moves (a line of text in Quotewire, a few sprites).
class SmallChangeView : public platform::View {
public:
    using View::View;
    int step = 0;
    void drawRect(platform::Rect) override
    {
        auto* context = platform::GraphicsContext::current();
        context->setFillColor(platform::Color::black());
        context->fillRect(bounds());
        context->setFillColor(platform::Color::rgb(0.02, 0.02, 0.05));
        context->fillRect(bounds());
        context->setFillColor(platform::Color::rgb(0.9, 0.8, 0.3, 0.8));
        context->fillEllipse({ 800.0 + step % 200, 500, 120, 40 });
    }
};

// Drawing and presenting one frame whose drawing changed a small part.
void windowFrameSmallChange1080p(benchmark::State& state)
{
    auto presenter = makePresenter();
    if (!presenter) {
        state.SkipWithError("no window");
        return;
    }
    platform::Window window({ { 0, 0 }, { double(frameWidth), double(frameHeight) } });
    auto view = std::make_shared<SmallChangeView>(platform::Rect { 0, 0, double(frameWidth), double(frameHeight) });
    window.setContentView(view);
    for (auto _ : state) {
        view->step += 3;
        window.display();
        presenter->present(*window.bitmap());
        presenter->pumpEvents();
    }
}
BENCHMARK(windowFrameSmallChange1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What a frame cost before it reached the window: straight RGBA of the whole
// bitmap, now only paid where a file needs it.
void unpremultiplyFrame1080p(benchmark::State& state)
{
    auto frame = platform::BitmapContext::make(frameWidth, frameHeight);
    drawBusyFrame(*frame, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(frame->unpremultipliedRGBA());
}
BENCHMARK(unpremultiplyFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
