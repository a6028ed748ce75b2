// One frame of a saver while the wordmark entrance plays, at 1920x1080, for
// every entrance style, beside the black fill alone; a whole entrance drawn
// frame by frame, and shown in a window over a still picture.
#include "Frameworks/HVBrandingKit/Wordmarks/Ice/HVAnimatedIceWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Ice/HVIceWordmarkAnimation.h"
#include "HVCoreScreenSaver/Runtime/HVSaverWordmarkOverlay.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GaussianBlur.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Window.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;

void blackFill(platform::BitmapContext& context)
{
    context.setFillColor(platform::Color::black());
    context.fillRect(context.bounds());
}

void BM_BlackFill(benchmark::State& state)
{
    auto context = platform::BitmapContext::make(width, height);
    for (auto _ : state)
        blackFill(*context);
}
BENCHMARK(BM_BlackFill)->Unit(benchmark::kMillisecond);

void BM_EntranceFrame(benchmark::State& state)
{
    const auto animation = hv::HVIceWordmarkAnimationCases::allCases()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(hv::rawValue(animation));
    auto context = platform::BitmapContext::make(width, height);
    const platform::Size canvas { width, height };
    double progress = 0.3;
    for (auto _ : state) {
        blackFill(*context);
        hv::HVAnimatedIceWordmark wordmark(animation, progress, 0.58, false, context->bounds());
        wordmark.draw(*context, canvas);
        progress = progress < 0.7 ? progress + 0.001 : 0.3; // a fresh pose every frame, as while playing
    }
}
BENCHMARK(BM_EntranceFrame)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

// A whole entrance: every frame of its seven seconds at 30 frames per second
// over the black fill, so the figure is what one start of a saver pays.
void BM_EntranceRun(benchmark::State& state)
{
    const auto animation = hv::HVIceWordmarkAnimationCases::allCases()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(hv::rawValue(animation));
    auto context = platform::BitmapContext::make(width, height);
    const platform::Size canvas { width, height };
    constexpr int frames = 210;
    for (auto _ : state) {
        for (int frame = 1; frame < frames; ++frame) {
            blackFill(*context);
            hv::HVAnimatedIceWordmark wordmark(animation, static_cast<double>(frame) / frames, 0.58, false, context->bounds());
            wordmark.draw(*context, canvas);
        }
    }
}
BENCHMARK(BM_EntranceRun)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

// The whole inked wordmark at its drawn size on a full-HD canvas, as a
// stand-in: premultiplied, with clear gaps, and `ring` clear pixels round
// its edge.
std::optional<platform::Image> gappedWordmarkInk(int ring)
{
    constexpr int inkWidth = 1054;
    constexpr int inkHeight = 212;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(inkWidth) * inkHeight * 4, 0);
    for (int y = ring; y < inkHeight - ring; ++y) {
        for (int x = ring; x < inkWidth - ring; ++x) {
            if ((x / 40 + y / 50) % 3 == 0)
                continue;
            const auto alpha = static_cast<std::uint8_t>(96 + (x * 7 + y * 3) % 160);
            std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * inkWidth + static_cast<std::size_t>(x)) * 4;
            p[0] = static_cast<std::uint8_t>(alpha * 3 / 4), p[1] = static_cast<std::uint8_t>(alpha * 7 / 8), p[2] = alpha, p[3] = alpha;
        }
    }
    return platform::Image::make(inkWidth, inkHeight, std::move(pixels));
}

// Soft focus over one span of its entering phase (progress in hundredths),
// 20 frames evenly spread over it, without the black fill: its cost is far
// from even, because the copy it blurs is reduced less as the blur narrows,
// so the last tenth of the way in costs several times the first.
void BM_SoftFocusSpan(benchmark::State& state)
{
    auto context = platform::BitmapContext::make(width, height);
    const platform::Size canvas { width, height };
    const double from = static_cast<double>(state.range(0)) / 100;
    const double to = static_cast<double>(state.range(1)) / 100;
    constexpr int frames = 20;
    for (auto _ : state) {
        for (int frame = 0; frame < frames; ++frame) {
            hv::HVAnimatedIceWordmark wordmark(hv::HVIceWordmarkAnimation::softFocus, from + (to - from) * frame / frames, 0.58, false, context->bounds());
            wordmark.draw(*context, canvas);
        }
    }
    state.SetLabel("ms per 20 frames");
}
BENCHMARK(BM_SoftFocusSpan)->Args({ 1, 8 })->Args({ 8, 16 })->Args({ 16, 24 })->Args({ 24, 32 })->Args({ 32, 36 })->Args({ 36, 40 })->Unit(benchmark::kMillisecond);

// The blur soft focus makes on its last stretch in, where the copy is not
// reduced: the whole inked wordmark at its drawn size (a full-HD canvas),
// premultiplied and with clear gaps, at deviations (tenths of a pixel) of
// the exact kernel and, at 3, of the boxes.
void BM_WordmarkSizedBlur(benchmark::State& state)
{
    const auto image = gappedWordmarkInk(0);
    const double sigma = static_cast<double>(state.range(0)) / 10;
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::gaussianBlurred(*image, sigma, platform::gaussianBlurPadding(sigma)));
}
BENCHMARK(BM_WordmarkSizedBlur)->Arg(5)->Arg(10)->Arg(20)->Arg(24)->Arg(30)->Unit(benchmark::kMillisecond);

// A wordmark-sized image with clear gaps and a clear ring, turned by an
// angle (hundredths of a radian) and laid over a full-HD frame as a turned
// entrance item is: the sampler alone, without the poses and kept copies.
void BM_TurnedItemSampler(benchmark::State& state)
{
    const auto image = gappedWordmarkInk(2);
    auto context = platform::BitmapContext::make(width, height);
    context->translate(width / 2.0, height / 2.0);
    context->rotate(static_cast<double>(state.range(0)) / 100);
    const platform::Size size = image->pointSize();
    const platform::Rect item { -size.width / 2, -size.height / 2, size.width, size.height };
    for (auto _ : state)
        context->drawClearEdgedImage(*image, item, { { 0, 0 }, image->pointSize() });
}
BENCHMARK(BM_TurnedItemSampler)->Arg(5)->Arg(35)->Arg(150)->Unit(benchmark::kMillisecond);

// The saver under the entrance: a black picture whose own frame never comes
// during the entrance, as for a saver of one frame a second.
class StillPicture : public platform::View {
public:
    using platform::View::View;
    void drawRect(platform::Rect) override
    {
        if (auto* context = platform::GraphicsContext::current()) {
            context->setFillColor(platform::Color::black());
            context->fillRect(bounds());
        }
    }
};

// A whole entrance as a window shows it over a still picture: each callback
// gives the overlay its next moment and the window draws what that marked,
// 30 callbacks a second (the least the entrance asks for), or as many as the
// second argument gives (a saver at 75 frames a second calls back 75 times).
// "pixels" is what the window's bitmap changed per frame on average, what a
// presenter copies and sends.
void BM_EntranceInWindow(benchmark::State& state)
{
    const auto animation = hv::HVIceWordmarkAnimationCases::allCases()[static_cast<std::size_t>(state.range(0))];
    const int rate = state.range(1) > 0 ? static_cast<int>(state.range(1)) : 30;
    state.SetLabel(std::string(hv::rawValue(animation)) + " at " + std::to_string(rate));
    const int frames = 7 * rate;
    platform::Window window { platform::Rect { 0, 0, width, height } };
    auto picture = std::make_shared<StillPicture>(platform::Rect { 0, 0, width, height });
    window.setContentView(picture);
    window.displayIfNeeded();
    double changed = 0;
    for (auto _ : state) {
        auto overlay = std::make_shared<hv::HVSaverWordmarkOverlay>(animation, 1.0 / frames, picture->bounds());
        picture->addSubview(overlay);
        for (int frame = 1; frame < frames; ++frame) {
            overlay->update(animation, static_cast<double>(frame) / frames);
            const auto mark = window.bitmap()->damageMark();
            window.displayIfNeeded();
            const auto damage = window.bitmap()->damageSince(mark);
            for (const auto& rect : damage.rects())
                changed += static_cast<double>(rect.area());
        }
        overlay->removeFromSuperview();
        window.displayIfNeeded();
    }
    state.counters["pixels"] = benchmark::Counter(changed / frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EntranceInWindow)->ArgsProduct({ benchmark::CreateDenseRange(0, 9, 1), { 30, 75 } })->Unit(benchmark::kMillisecond);

} // namespace
