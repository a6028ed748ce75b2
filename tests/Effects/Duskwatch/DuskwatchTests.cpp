#include "Duskwatch/DuskwatchConfiguration.h"
#include "Duskwatch/DuskwatchEyes.h"
#include "Duskwatch/DuskwatchRenderer.h"
#include "Duskwatch/DuskwatchView.h"
#include "HVCoreScreenSaver/Drawing/HVSpriteSheet.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Sound/HVAudioController.h"
#include "Platform/Audio/SoundFile.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"

#include "tests/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace hv::DuskwatchTests {
namespace {

using namespace effects::test;
using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;

std::shared_ptr<DuskwatchRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    static const auto saver = openBuiltSaver("Duskwatch");
    return madeFromBuiltSaver(DuskwatchRenderer::make(saver, storedNumbers(std::move(stored))), "Duskwatch");
}

HVFrame frameAt(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 35, seed };
}

const platform::Rect wide { 0, 0, 1600, 1000 };

std::vector<RecordedOperation> imagesOf(const std::vector<RecordedOperation>& operations)
{
    std::vector<RecordedOperation> images;
    for (const auto& op : operations)
        if (op.kind == Kind::drawImage)
            images.push_back(op);
    return images;
}

TEST(DuskwatchSettings, ListAndSoundHooks)
{
    const auto& controls = duskwatchControls();
    ASSERT_EQ(controls.size(), 5u);
    EXPECT_EQ(controls[0].kind, HVControl::Kind::integer(4, 100));
    EXPECT_EQ(controls[1].kind, HVControl::Kind::integer(1, 100));
    EXPECT_EQ(controls[2].key, "DuskwatchFrameRate");
    EXPECT_EQ(controls[3].key, HVSoundVolume::key);
    EXPECT_EQ(controls[4].kind, HVControl::Kind::toggle(1, 2));
    auto renderer = makeRenderer();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->framesPerSecond(), 35);
    EXPECT_TRUE(renderer->soundEnabled());
    EXPECT_EQ(renderer->loopSound(), "Crickets.wav");
    EXPECT_EQ(renderer->soundCooldown(), 120);
    EXPECT_FLOAT_EQ(renderer->soundVolume(), 0.7f);
    EXPECT_EQ(renderer->soundNames().size(), 6u);
    EXPECT_FALSE(makeRenderer({ { "DuskwatchSound", 1 } })->soundEnabled());
}

TEST(DuskwatchEyes, BlinkStagesOverALife)
{
    struct Case {
        std::uint64_t age;
        std::optional<std::int64_t> stage;
    };
    const Case cases[] = {
        { 0, 2 }, { 4, 2 }, { 5, 1 }, { 9, 1 }, { 10, 0 }, { 34, 0 }, { 35, 0 }, { 39, 0 }, { 40, 1 }, { 44, 1 }, { 45, 2 }, { 49, 2 },
        { 50, std::nullopt }, { 1'000'000, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DuskwatchRenderer::stage(c.age, 20), c.stage) << c.age;
}

TEST(DuskwatchEyes, SizeLookBackAndCells)
{
    EXPECT_EQ(DuskwatchRenderer::eyeSize({ 0, 0, 800, 600 }), 48);
    EXPECT_EQ(DuskwatchRenderer::eyeSize(wide), 80);
    EXPECT_NEAR(DuskwatchRenderer::eyeSize({ 0, 0, 100, 80 }), 9.6, 1e-12);
    EXPECT_EQ(DuskwatchRenderer::eyeSize({ 0, 0, 5, 1000 }), 5);
    EXPECT_EQ(DuskwatchRenderer::firstVisibleArrival(100, 20, 20), 78u);
    EXPECT_EQ(DuskwatchRenderer::firstVisibleArrival(22, 20, 20), 0u);
    EXPECT_EQ(DuskwatchRenderer::firstVisibleArrival(0, 4, 100), 0u);
    EXPECT_EQ(DuskwatchRenderer::cell(1, 4), (platform::Rect { 64, 256, 64, 64 }));
}

// Early ticks show only the pairs that have arrived: at tick 0 the first pair,
// shut; by tick 10 it is open.
TEST(DuskwatchEyes, EarlyTicksShowOnlyArrivedPairs)
{
    auto renderer = makeRenderer();
    ASSERT_EQ(imagesOf(recordFrame(*renderer, wide, frameAt(0))).size(), 1u);
    ASSERT_EQ(imagesOf(recordFrame(*renderer, wide, frameAt(19))).size(), 1u);
    ASSERT_EQ(imagesOf(recordFrame(*renderer, wide, frameAt(20))).size(), 2u);
    // The first pair's shut and open pictures: the open one lets more light through.
    const auto pair = DuskwatchRenderer::pair(0, 42, 20);
    auto light = [&](std::uint64_t tick) {
        const auto pixels = framePixels(*renderer, frameAt(tick), { 800, 500 });
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
        return sum;
    };
    EXPECT_LT(light(0), light(10));
    EXPECT_EQ(DuskwatchRenderer::stage(10, pair.life), 0);
}

// One function decides a frame's call and its newest eyes: a call is asked
// for exactly at arrival ticks of calling pairs, and it is the call of the
// kind whose eyes appear there.
TEST(DuskwatchSounds, CallsComeFromThePairsThePictureShows)
{
    auto renderer = makeRenderer({ { "DuskwatchAppearRate", 7 } });
    int calls = 0;
    for (std::uint64_t tick = 0; tick < 1400; ++tick) {
        const auto sounds = renderer->sounds(wide, frameAt(tick));
        const bool arrival = tick % 7 == 0;
        const auto pair = DuskwatchRenderer::pair(tick / 7, 42, 20);
        if (!arrival || !pair.calls) {
            EXPECT_TRUE(sounds.empty()) << tick;
            continue;
        }
        ++calls;
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0], renderer->soundNames()[static_cast<std::size_t>(pair.kind)]);
        if (calls <= 5) {
            const auto images = imagesOf(recordFrame(*renderer, wide, frameAt(tick)));
            ASSERT_FALSE(images.empty());
            const double z = DuskwatchRenderer::eyeSize(wide);
            EXPECT_NEAR(images.back().rect.minX(), pair.u * (1600 - z), 1e-9);
            EXPECT_NEAR(images.back().rect.minY(), pair.v * (1000 - z), 1e-9);
        }
    }
    EXPECT_GT(calls, 40);
    EXPECT_LT(calls, 120);
}

TEST(DuskwatchPicture, TintedImagesAreMadeOnceAndBounded)
{
    auto renderer = makeRenderer({ { "DuskwatchAppearRate", 4 } });
    for (std::uint64_t tick = 0; tick < 3000; tick += 13)
        (void)recordFrame(*renderer, { 0, 0, 320, 200 }, frameAt(tick));
    const std::size_t made = renderer->tintedCount();
    EXPECT_GT(made, 50u);
    EXPECT_LE(made, 240u);
    renderer->reset();
    (void)recordFrame(*renderer, { 0, 0, 320, 200 }, frameAt(100));
    EXPECT_EQ(renderer->tintedCount(), made);
}

// Every tinted pair at the size a 1080-line screen draws it (86 pixels a
// side) is kept as its inked part: well under half the squares' bytes.
TEST(DuskwatchPicture, AllTintsAtFullScreenSizeHoldOnlyTheirInk)
{
    auto renderer = makeRenderer({ { "DuskwatchAppearRate", 1 } });
    const platform::Rect screen { 0, 0, 1920, 1080 };
    ASSERT_EQ(std::lround(DuskwatchRenderer::eyeSize(screen)), 86);
    constexpr std::size_t all = DuskwatchRenderer::kinds * DuskwatchRenderer::stages * DuskwatchRenderer::tints;
    for (std::uint64_t tick = 0; tick < 20000 && renderer->tintedCount() < all; tick += 7)
        (void)recordFrame(*renderer, screen, frameAt(tick));
    ASSERT_EQ(renderer->tintedCount(), all);
    EXPECT_LT(renderer->tintedBytes(), all * 86 * 86 * 4 / 2);
}

TEST(DuskwatchPicture, SameFrameSameBytesInAnyOrder)
{
    EXPECT_TRUE(drawsTheSameInAnyOrder([] { return makeRenderer(); }, { frameAt(900), frameAt(30) }, { 200, 120 }));
}

// The sheet: 192 x 320 points at twice the pixels; each kind's eyes are
// in its row, more opaque open than half shut than shut, and a shut pair
// still shows a slit.
TEST(DuskwatchResources, EyeSheetHoldsFiveKindsInThreeStages)
{
    const auto held = HVSpriteSheet::make(openBuiltSaver("Duskwatch"), DuskwatchRenderer::sheetName);
    ASSERT_TRUE(held);
    HVSpriteSheet& sheet = *held;
    EXPECT_EQ(makeRenderer()->eyes().sheetSize(), (platform::Size { 192, 320 }));
    EXPECT_TRUE(isTIFFFile(builtResource("Duskwatch", DuskwatchRenderer::sheetName)));
    EXPECT_EQ(sheet.image().pointSize(), (platform::Size { 192, 320 }));
    EXPECT_EQ(sheet.pixels().pixelWidth(), 384);
    EXPECT_EQ(sheet.pixels().pixelHeight(), 640);
    for (std::int64_t kind = 0; kind < DuskwatchRenderer::kinds; ++kind) {
        std::array<std::uint64_t, 3> opacity {};
        for (std::int64_t stage = 0; stage < 3; ++stage) {
            auto context = platform::BitmapContext::make(64, 64);
            platform::CurrentGraphicsContext current(context.get());
            sheet.draw(DuskwatchRenderer::cell(stage, kind), context->bounds(), 1.0);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    opacity[static_cast<std::size_t>(stage)] += context->pixelAt(x, y).a;
            EXPECT_EQ(context->pixelAt(0, 0).a, 0) << kind << "/" << stage;
        }
        EXPECT_GT(opacity[0], opacity[1]) << kind;
        EXPECT_GT(opacity[1], opacity[2]) << kind;
        EXPECT_GT(opacity[2], 0u) << kind;
    }
}

// Eyes kept cut down to their opaque pixels tint exactly as the whole cell
// of the sheet does: every stage of every kind, in tints around the circle.
TEST(DuskwatchPicture, EyesCutToTheirInkTintAsTheWholeCell)
{
    const auto sheet = HVSpriteSheet::make(openBuiltSaver("Duskwatch"), DuskwatchRenderer::sheetName);
    ASSERT_TRUE(sheet);
    const auto renderer = makeRenderer();
    const platform::Rect square { 0, 0, DuskwatchRenderer::cellPoints, DuskwatchRenderer::cellPoints };
    auto tinted = [](const std::function<void(platform::BitmapContext&)>& draw) {
        auto bitmap = platform::BitmapContext::make(128, 128, 2);
        platform::CurrentGraphicsContext current(bitmap.get());
        draw(*bitmap);
        return bitmap->makeImage().pixels();
    };
    for (const double hue : { 0.0, 0.3125, 0.9375 }) {
        const auto colour = HVGeometry::color(hue, 1);
        for (std::int64_t kind = 0; kind < DuskwatchRenderer::kinds; ++kind) {
            for (std::int64_t stage = 0; stage < DuskwatchRenderer::stages; ++stage) {
                SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(stage) + " at " + std::to_string(hue));
                const auto whole = tinted([&](platform::BitmapContext& bitmap) {
                    bitmap.setFillColor(colour);
                    bitmap.fillRect(square);
                    bitmap.setCompositingOperation(platform::CompositingOperation::destinationIn);
                    sheet->draw(DuskwatchRenderer::cell(stage, kind), square, 1.0);
                });
                const auto cut = tinted([&](platform::BitmapContext&) { renderer->eyes().drawTinted(stage, kind, colour); });
                EXPECT_TRUE(whole == cut);
            }
        }
    }
}

TEST(DuskwatchResources, SoundsAreMonoWAVAndTheLoopJoinsWithoutAClick)
{
    for (const auto& name : makeRenderer()->soundNames()) {
        const auto path = builtResource("Duskwatch", name);
        const std::string header = fileSignature(path, 12);
        EXPECT_EQ(header.substr(0, 4), "RIFF") << name;
        EXPECT_EQ(header.substr(8, 4), "WAVE") << name;
        const auto sound = platform::SoundFile::read(path.string());
        ASSERT_TRUE(sound) << name;
        EXPECT_EQ(sound->channels, 1);
        EXPECT_GT(sound->duration(), 0.3) << name;
        EXPECT_LT(sound->duration(), 5.0) << name;
    }
    const auto loop = platform::SoundFile::read(builtResource("Duskwatch", "Crickets.wav").string());
    ASSERT_TRUE(loop);
    float largestStep = 0;
    for (std::size_t i = 1; i < loop->samples.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(loop->samples[i] - loop->samples[i - 1]));
    EXPECT_LE(std::fabs(loop->samples.front() - loop->samples.back()), largestStep);
    EXPECT_NEAR(loop->duration(), 4.0, 1e-3);
}

TEST(DuskwatchResources, AMissingSheetFailsTheRendererWithOneEvent)
{
    ScratchSaver saver;
    EXPECT_FALSE(DuskwatchRenderer::make(saver.bundle(), storedNumbers()));
    ASSERT_EQ(saver.events().size(), 1u);
    EXPECT_EQ(saver.eventText(0, "resource"), "EyesBig.tiff");
    EXPECT_EQ(saver.eventText(0, "reason"), "spriteResourceUnavailable");
}

// The installed saver's view plays its own sound files through its audio
// controller: every name loads, and nothing is reported.
TEST(DuskwatchSaver, TheViewPlaysTheSaversOwnSounds)
{
    ScratchSaver quiet; // empties the router, so the built saver's events are recorded below
    auto recorder = EventRecorder::registerFor(openBuiltSaver("Duskwatch"));
    auto view = makeBuiltSaverView("Duskwatch", [](platform::Rect frame, bool isPreview, const HVSaverContext& context,
                                                   std::shared_ptr<platform::UserDefaults> defaults) -> std::shared_ptr<HVConfiguredSaverView> {
        return DuskwatchView::make(frame, isPreview, context, std::move(defaults));
    });
    ASSERT_TRUE(view);
    // The cricket loop starts at once and calls of arriving pairs follow
    // (each call once: the silent output's clock stands still).
    EXPECT_GE(soundsStartedOver(*view, 400, 35), 3);
    EXPECT_TRUE(recorder->events.empty());
}

} // namespace
} // namespace hv::DuskwatchTests
