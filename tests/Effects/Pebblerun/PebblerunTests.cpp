#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "HVCoreScreenSaver/Drawing/HVSpriteCells.h"
#include "HVCoreScreenSaver/Drawing/HVSpriteSheet.h"
#include "Pebblerun/PebblerunConfiguration.h"
#include "Pebblerun/PebblerunRenderer.h"
#include "Pebblerun/PebblerunView.h"
#include "HVCoreScreenSaver/Sound/HVAudioController.h"
#include "Platform/Audio/SoundFile.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"

#include "tests/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>


namespace hv::PebblerunTests {
namespace {

using namespace effects::test;
using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;
using Ball = PebblerunRenderer::Ball;

std::shared_ptr<PebblerunRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    static const auto saver = openBuiltSaver("Pebblerun");
    return madeFromBuiltSaver(PebblerunRenderer::make(saver, storedNumbers(std::move(stored))), "Pebblerun");
}

HVFrame frameAt(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 30, seed };
}

const platform::Rect wide { 0, 0, 1600, 1000 };

void expectNear(const platform::Rect& drawn, double x, double y, double side)
{
    EXPECT_NEAR(drawn.minX(), x, 1e-9);
    EXPECT_NEAR(drawn.minY(), y, 1e-9);
    EXPECT_NEAR(drawn.width(), side, 1e-9);
    EXPECT_NEAR(drawn.height(), side, 1e-9);
}

TEST(PebblerunSettings, RateVolumeAndSoundToggle)
{
    const auto& controls = pebblerunControls();
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[0].kind, HVControl::Kind::integer(5, 50));
    EXPECT_EQ(controls[1].key, HVSoundVolume::key);
    EXPECT_EQ(controls[2].kind, HVControl::Kind::toggle(-1, 1));
    auto renderer = makeRenderer();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->framesPerSecond(), 30);
    EXPECT_FLOAT_EQ(renderer->soundVolume(), 0.7f);
    EXPECT_TRUE(renderer->soundEnabled());
    EXPECT_EQ(renderer->soundCooldown(), 3);
    EXPECT_FALSE(renderer->loopSound());
    EXPECT_EQ(renderer->soundNames(), (std::vector<std::string> { "Click1.22m.aiff", "Click2.22m.aiff", "Click3.22m.aiff" }));
    EXPECT_FALSE(makeRenderer({ { "PebblerunSoundOn", -1 } })->soundEnabled());
}

TEST(PebblerunMarbles, FlightFallsBouncesAndMeetsTheWalls)
{
    // From height 47 at 10 up, the floor is met at age 25: y 0, a click, 12 up.
    Ball ball { .x = 300, .y = 47, .vx = 2, .vy = 10, .color = 1 };
    for (int age = 1; age <= 25; ++age) {
        ASSERT_TRUE(PebblerunRenderer::advance(ball));
        EXPECT_EQ(ball.hit, age == 25) << age;
    }
    EXPECT_EQ(ball.y, 0);
    EXPECT_EQ(ball.vy, 12);
    // Above the wall tops the side wall reflects and clicks.
    Ball high { .x = 760, .y = 300, .vx = 10, .vy = 0, .color = 1 };
    ASSERT_TRUE(PebblerunRenderer::advance(high));
    EXPECT_TRUE(high.hit);
    EXPECT_EQ(high.x, 766);
    EXPECT_EQ(high.vx, -10);
    // Below them the marble flies out and is gone once wholly outside.
    Ball low { .x = 760, .y = 60, .vx = 10, .vy = 0, .color = 1 };
    ASSERT_TRUE(PebblerunRenderer::advance(low));
    EXPECT_FALSE(low.hit);
    EXPECT_EQ(low.x, 770);
    for (double x : { 780, 790, 800 }) {
        ASSERT_TRUE(PebblerunRenderer::advance(low));
        EXPECT_EQ(low.x, x);
    }
    EXPECT_FALSE(PebblerunRenderer::advance(low));
}

// Births are counted in signed arithmetic: before the fifteenth birth the
// window starts at 0 and no marble that is not yet born is replayed.
TEST(PebblerunMarbles, EarlyTicksHoldOnlyTheMarblesBornSoFar)
{
    using Births = std::pair<std::int64_t, std::int64_t>;
    EXPECT_EQ(PebblerunRenderer::candidateBirths(0), (Births { 0, 0 }));
    EXPECT_EQ(PebblerunRenderer::candidateBirths(44), (Births { 0, 0 }));
    EXPECT_EQ(PebblerunRenderer::candidateBirths(45), (Births { 0, 1 }));
    EXPECT_EQ(PebblerunRenderer::candidateBirths(674), (Births { 0, 14 }));
    EXPECT_EQ(PebblerunRenderer::candidateBirths(675), (Births { 1, 15 }));

    // Tick 0: one marble, just born at the icon's centre, no step taken.
    const auto icon = PebblerunRenderer::source(0, 42);
    const auto born = PebblerunRenderer::balls(0, 42);
    ASSERT_EQ(born.size(), 1u);
    EXPECT_EQ(born[0].x, icon.position.x + 47);
    EXPECT_EQ(born[0].y, icon.position.y + 47);
    EXPECT_FALSE(born[0].hit);
    EXPECT_GE(std::fabs(born[0].vx), 2);
    EXPECT_FALSE(icon.bounced);
    EXPECT_LE(PebblerunRenderer::balls(44, 42).size(), 1u);
    EXPECT_LE(PebblerunRenderer::balls(45, 42).size(), 2u);
    for (std::uint64_t tick = 600; tick < 2000; tick += 7)
        EXPECT_LE(PebblerunRenderer::balls(tick, 42).size(), 15u) << tick;
}

// The picture and the sound of a frame come from one computation of the
// scene: a click is asked for exactly on the ticks whose scene bounced, and
// the drawn sprites are the scene's icon and marbles.
TEST(PebblerunSounds, ClicksFollowTheSceneThePictureShows)
{
    auto renderer = makeRenderer({ { "PebblerunSoundOn", -1 } });
    int clicks = 0;
    for (std::uint64_t tick = 0; tick < 900; ++tick) {
        const auto scene = PebblerunRenderer::scene(tick, 42);
        const auto sounds = renderer->sounds(wide, frameAt(tick));
        ASSERT_EQ(sounds.empty(), !scene.clicks()) << tick;
        if (!sounds.empty()) {
            ++clicks;
            HVRandom g(tick + 42);
            EXPECT_EQ(sounds, (std::vector<std::string> { renderer->soundNames()[g.integer(3)] }));
        }
        if (tick % 50 == 0) {
            std::vector<RecordedOperation> images;
            for (const auto& op : recordFrame(*renderer, wide, frameAt(tick)))
                if (op.kind == Kind::drawImage)
                    images.push_back(op);
            ASSERT_EQ(images.size(), 1 + scene.balls.size()) << tick;
            expectNear(images[0].rect, 2 * scene.icon.position.x, 2 * scene.icon.position.y, 256);
            for (std::size_t i = 0; i < scene.balls.size(); ++i)
                expectNear(images[i + 1].rect, 2 * scene.balls[i].x, 2 * scene.balls[i].y, 68);
        }
    }
    EXPECT_GT(clicks, 20);
    EXPECT_LT(clicks, 900);
}

TEST(PebblerunPicture, SpriteSizesFollowTheOneScale)
{
    auto renderer = makeRenderer();
    const auto small = recordFrame(*renderer, { 0, 0, 100, 60 }, frameAt(0));
    ASSERT_EQ(small.size(), 3u); // the fill, the icon, one marble
    EXPECT_NEAR(small[1].rect.width(), 15.36, 1e-9);
    EXPECT_NEAR(small[2].rect.width(), 4.08, 1e-9);
    const auto hd = recordFrame(*renderer, { 0, 0, 1920, 1080 }, frameAt(0));
    EXPECT_NEAR(hd[1].rect.width(), 276.48, 1e-9);
}

TEST(PebblerunPicture, SameFrameSameBytesInAnyOrder)
{
    EXPECT_TRUE(drawsTheSameInAnyOrder([] { return makeRenderer(); }, { frameAt(700), frameAt(40) }, { 160, 100 }));
}

// The generated sheets: eight distinct opaque marbles in cells 1...8 above an
// empty cell 0, and the 128-point icon with its dark hole in the middle. The
// renderer keeps only the cells it draws, each at the sheet's own pixels.
TEST(PebblerunResources, SheetsHoldTheCellsTheRendererDraws)
{
    auto renderer = makeRenderer();
    ASSERT_TRUE(renderer);
    EXPECT_TRUE(isTIFFFile(builtResource("Pebblerun", PebblerunRenderer::marbleSheetName)));
    EXPECT_TRUE(isTIFFFile(builtResource("Pebblerun", PebblerunRenderer::iconSheetName)));
    EXPECT_EQ(renderer->marbles().sheetSize(), (platform::Size { 34, 306 }));
    EXPECT_EQ(renderer->marbles().count(), 8u);
    EXPECT_EQ(renderer->icon().sheetSize(), (platform::Size { 128, 128 }));
    EXPECT_EQ(renderer->icon().count(), 1u);
    ASSERT_TRUE(renderer->icon().cell(PebblerunRenderer::iconCell()));
    EXPECT_EQ(renderer->icon().cell(PebblerunRenderer::iconCell())->pixelWidth(), 256);
    auto cellPixels = [](const HVSpriteCells& cells, platform::Rect source, int side) {
        auto context = platform::BitmapContext::make(side, side);
        platform::CurrentGraphicsContext current(context.get());
        cells.draw(source, context->bounds(), 1.0);
        return context;
    };
    const auto wholeSheet = HVSpriteSheet::make(openBuiltSaver("Pebblerun"), PebblerunRenderer::marbleSheetName);
    ASSERT_TRUE(wholeSheet);
    EXPECT_EQ(wholeSheet->pixels().pixelHeight(), 612);
    auto empty = platform::BitmapContext::make(34, 34);
    {
        platform::CurrentGraphicsContext current(empty.get());
        wholeSheet->draw(PebblerunRenderer::marbleCell(0), empty->bounds(), 1.0);
    }
    EXPECT_EQ(empty->pixelAt(17, 17).a, 0);
    std::vector<platform::PixelRGBA8> centres;
    for (const platform::Rect& cell : PebblerunRenderer::drawnMarbleCells()) {
        const auto color = static_cast<std::int64_t>(cell.minY() / 34);
        ASSERT_TRUE(renderer->marbles().cell(cell)) << color;
        EXPECT_EQ(renderer->marbles().cell(cell)->pixelWidth(), 68) << color;
        auto marble = cellPixels(renderer->marbles(), cell, 34);
        EXPECT_EQ(marble->pixelAt(17, 17).a, 255) << color;
        EXPECT_EQ(marble->pixelAt(0, 0).a, 0) << color;
        for (const auto& other : centres)
            EXPECT_NE(marble->pixelAt(12, 20), other) << color;
        centres.push_back(marble->pixelAt(12, 20));
    }
    auto icon = cellPixels(renderer->icon(), PebblerunRenderer::iconCell(), 128);
    const auto hole = icon->pixelAt(64, 64);
    EXPECT_EQ(hole.a, 255);
    EXPECT_LT(hole.r + hole.g + hole.b, 60);
    EXPECT_EQ(icon->pixelAt(64, 20).a, 255);
}

TEST(PebblerunResources, ClicksAreShortMonoAIFFAtTwentyTwoKilohertz)
{
    for (const auto& name : makeRenderer()->soundNames()) {
        const auto path = builtResource("Pebblerun", name);
        const std::string header = fileSignature(path, 12);
        EXPECT_EQ(header.substr(0, 4), "FORM") << name;
        EXPECT_EQ(header.substr(8, 4), "AIFF") << name;
        const auto sound = platform::SoundFile::read(path.string());
        ASSERT_TRUE(sound) << name;
        EXPECT_EQ(sound->sampleRate, 22050);
        EXPECT_EQ(sound->channels, 1);
        EXPECT_GT(sound->duration(), 0.05);
        EXPECT_LT(sound->duration(), 0.3);
    }
}

TEST(PebblerunResources, EachMissingSheetFailsTheRendererWithItsOwnEvent)
{
    ScratchSaver saver;
    EXPECT_FALSE(PebblerunRenderer::make(saver.bundle(), storedNumbers()));
    ASSERT_EQ(saver.events().size(), 1u); // the icon is not tried
    EXPECT_EQ(saver.eventText(0, "resource"), "marbles_draft_prepped.tiff");
    saver.copyBuiltResource("Pebblerun", "marbles_draft_prepped.tiff");
    EXPECT_FALSE(PebblerunRenderer::make(saver.bundle(), storedNumbers()));
    ASSERT_EQ(saver.events().size(), 2u);
    EXPECT_EQ(saver.eventText(1, "resource"), "icon_128.tiff");
    EXPECT_EQ(saver.eventText(1, "reason"), "spriteResourceUnavailable");
    saver.copyBuiltResource("Pebblerun", "icon_128.tiff");
    EXPECT_TRUE(PebblerunRenderer::make(saver.bundle(), storedNumbers()));
}

// The installed saver's view plays its own sound files through its audio
// controller: every name loads, and nothing is reported.
TEST(PebblerunSaver, TheViewPlaysTheSaversOwnSounds)
{
    ScratchSaver quiet; // empties the router, so the built saver's events are recorded below
    auto recorder = EventRecorder::registerFor(openBuiltSaver("Pebblerun"));
    auto view = makeBuiltSaverView("Pebblerun", [](platform::Rect frame, bool isPreview, const HVSaverContext& context,
                                                   std::shared_ptr<platform::UserDefaults> defaults) -> std::shared_ptr<HVConfiguredSaverView> {
        return PebblerunView::make(frame, isPreview, context, std::move(defaults));
    });
    ASSERT_TRUE(view);
    // Clicks start on the frames whose scene bounced; the silent output's
    // clock stands still, so each of the three clicks starts once and is then
    // still playing.
    EXPECT_EQ(soundsStartedOver(*view, 300, 30), 3);
    EXPECT_TRUE(recorder->events.empty());
}

} // namespace
} // namespace hv::PebblerunTests
