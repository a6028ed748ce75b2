/*
 * Follows a glass wordmark from the random choice of its finish to the operations its view draws.
 * A state object holds the finish and tells observers of assignments; the about wordmark listens
 * to it and marks itself for redrawing. A view asks the shared renderer for an image at its own
 * width and scale, draws it fitted, and sets plain text when there is none. Recorded operations
 * show what was drawn, and the renderer's generation count shows how often glass was really
 * rendered, which is why the fixture resets the renderer around its tests.
 */
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutRainbowWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkRenderer.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkState.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace HVRainbowWordmarkTests {

using namespace hv;
using Kind = platform::RecordedOperation::Kind;

namespace {

// Hands out the given values in turn.
class ScriptedGenerator final : public platform::RandomNumberGenerator {
public:
    explicit ScriptedGenerator(std::vector<std::uint64_t> values) : m_values(std::move(values)) { }
    // Asking beyond the list makes at() throw, so a rule that takes more random values than the
    // test supplies fails visibly.
    std::uint64_t next() override { return m_values.at(m_index++); }

private:
    std::vector<std::uint64_t> m_values;
    std::size_t m_index = 0;
};

class RainbowWordmarkTest : public ::testing::Test {
protected:
    void SetUp() override { HVRainbowWordmarkRenderer::shared().reset(); }
    void TearDown() override { HVRainbowWordmarkRenderer::shared().reset(); }

    static std::vector<platform::RecordedOperation> draw(HVRainbowWordmark& view, double scale = 1)
    {
        // The context is as large as the view in points. The scale is applied before the view is
        // displayed, so the view can work out how many pixels a point covers.
        platform::RecordingGraphicsContext context(view.bounds().size);
        context.scale(scale, scale);
        view.display(context);
        return context.operations();
    }
    // Keeps the drawing order, so the first match is the first operation drawn.
    static std::vector<platform::RecordedOperation> ofKind(const std::vector<platform::RecordedOperation>& operations, Kind kind)
    {
        std::vector<platform::RecordedOperation> found;
        for (const auto& operation : operations) {
            if (operation.kind == kind)
                found.push_back(operation);
        }
        return found;
    }
};

} // namespace

TEST(HVRainbowWordmarkState, NextFinishRuleTable)
{
    // The finish is the top three bits' share of eight: each case 1/8.
    struct Case {
        std::uint64_t value;
        HVRainbowGlassFinish finish;
    };
    // The rows test the edges of the ranges: 2^61 − 1 is the last value for red and 2^61 the first
    // for orange. The index is the value divided by 2^61, rounded down, so the largest 64-bit
    // value gives 7, which is ice.
    const Case cases[] = {
        { 0, HVRainbowGlassFinish::red },
        { (std::uint64_t(1) << 61) - 1, HVRainbowGlassFinish::red },
        { std::uint64_t(1) << 61, HVRainbowGlassFinish::orange },
        { std::uint64_t(2) << 61, HVRainbowGlassFinish::yellow },
        { std::uint64_t(3) << 61, HVRainbowGlassFinish::green },
        { std::uint64_t(4) << 61, HVRainbowGlassFinish::blue },
        { std::uint64_t(5) << 61, HVRainbowGlassFinish::indigo },
        { std::uint64_t(6) << 61, HVRainbowGlassFinish::violet },
        { std::uint64_t(7) << 61, HVRainbowGlassFinish::ice },
        { UINT64_MAX, HVRainbowGlassFinish::ice },
    };
    for (const auto& c : cases) {
        ScriptedGenerator generator({ c.value });
        EXPECT_EQ(HVRainbowWordmarkState::randomFinish(generator), c.finish) << c.value;
    }
}

TEST(HVRainbowWordmarkState, FreshStateIsVioletAndTheDefaultRuleReachesEveryFinishWithRepeats)
{
    HVRainbowWordmarkState state;
    EXPECT_EQ(state.finish(), HVRainbowGlassFinish::violet);
    // Stops the test here if there is no default rule, since the loop below calls it.
    ASSERT_TRUE(state.choose);
    std::vector<int> seen(8, 0);
    // With eight equal chances, 400 draws miss a given finish with a probability of (7/8)^400,
    // about 10^-23, so a count of zero means that the rule cannot reach that finish.
    for (int i = 0; i < 400; ++i)
        ++seen[static_cast<std::size_t>(state.choose())];
    for (int count : seen)
        EXPECT_GT(count, 0);
    // The state never applies its rule itself.
    EXPECT_EQ(state.finish(), HVRainbowGlassFinish::violet);
}

TEST(HVRainbowWordmarkState, ObserversHearEveryAssignmentBeforeItLands)
{
    HVRainbowWordmarkState state;
    std::vector<std::pair<HVRainbowGlassFinish, HVRainbowGlassFinish>> heard; // (before, new)
    // Reading the state inside the callback records the old value next to the new one. An observer
    // therefore has to use its argument, because finish() does not return the new value yet.
    const auto token = state.addObserver([&](HVRainbowGlassFinish next) { heard.emplace_back(state.finish(), next); });
    state.choose = [] { return HVRainbowGlassFinish::ice; };
    state.setFinish(state.choose());
    state.setFinish(HVRainbowGlassFinish::ice); // the same value still tells
    state.removeObserver(token);
    // Goes unheard after the removal, which leaves two pairs from three assignments.
    state.setFinish(HVRainbowGlassFinish::red);
    const std::vector<std::pair<HVRainbowGlassFinish, HVRainbowGlassFinish>> expected {
        { HVRainbowGlassFinish::violet, HVRainbowGlassFinish::ice },
        { HVRainbowGlassFinish::ice, HVRainbowGlassFinish::ice },
    };
    EXPECT_EQ(heard, expected);
}

TEST_F(RainbowWordmarkTest, DrawsTheGlassImageFittedAndCentred)
{
    HVRainbowWordmark view("Halvorn", HVRainbowGlassFinish::ice, false, { 0, 0, 512, 128 });
    const auto images = ofKind(draw(view, 2), Kind::drawImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(ofKind(draw(view, 2), Kind::text).empty());
    const auto& rect = images[0].rect;
    EXPECT_NEAR(rect.midX(), 256, 1e-6);
    EXPECT_NEAR(rect.midY(), 64, 1e-6);
    // Fitting keeps the picture's proportions, so one side touches the frame while the other may
    // fall short; the shape of the letters decides which.
    EXPECT_TRUE(std::abs(rect.width() - 512) < 1e-6 || std::abs(rect.height() - 128) < 1e-6);
    // The 512-point view at two pixels per point asked for 1024 pixels, once.
    EXPECT_EQ(HVRainbowWordmarkRenderer::shared().generationCount(), 1);
    EXPECT_TRUE(view.glassImage(2));
    // 512 × 2 = 1024 is already a multiple of 32 within the renderer's limits, so no rounding
    // shows here.
    EXPECT_EQ(view.glassImage(2)->pixelWidth(), 1024);
    EXPECT_TRUE(view.isAccessibilityElement());
    EXPECT_EQ(view.accessibilityLabel(), "Halvorn");
}

TEST_F(RainbowWordmarkTest, AppearanceChangesMakeANewImageOthersReuseIt)
{
    HVRainbowWordmark view("Hv", HVRainbowGlassFinish::red, false, { 0, 0, 200, 60 });
    draw(view);
    draw(view);
    EXPECT_EQ(HVRainbowWordmarkRenderer::shared().generationCount(), 1);
    // Each call replaces the whole appearance, so the flags set before are repeated. Each of the
    // three steps turns on one more flag and costs one new image, which gives 1 + 3 = 4.
    view.setAppearance({ .dark = true });
    draw(view);
    view.setAppearance({ .dark = true, .highContrast = true });
    draw(view);
    view.setAppearance({ .dark = true, .highContrast = true, .opaque = true });
    draw(view);
    EXPECT_EQ(HVRainbowWordmarkRenderer::shared().generationCount(), 4);
}

// The view keeps its glass fitted at the pixel size it drew last: a redraw
// after a change of look or size shows what a fresh view shows, never the
// kept picture.
TEST_F(RainbowWordmarkTest, TheKeptFittedGlassFollowsEveryChange)
{
    // The bitmap stays 240 × 80 whatever the view's size, so pictures of differently sized views
    // can be compared as a whole.
    const auto picture = [](const HVRainbowWordmark& view) {
        auto context = platform::BitmapContext::make(240, 80);
        view.draw(*context, view.bounds());
        return context->makeImage().pixels();
    };
    HVRainbowWordmark view("Hv", HVRainbowGlassFinish::green, false, { 0, 0, 240, 80 });
    const auto light = picture(view);
    // The second picture can come from the glass the view kept, and it must match the first
    // exactly.
    EXPECT_EQ(picture(view), light);
    view.setAppearance({ .dark = true });
    HVRainbowWordmark dark("Hv", HVRainbowGlassFinish::green, false, { 0, 0, 240, 80 });
    dark.setAppearance({ .dark = true });
    EXPECT_NE(picture(view), light);
    // Being different from the light picture is not enough; the redraw must equal that of a view
    // that never had another look.
    EXPECT_EQ(picture(view), picture(dark));
    // Widths of 240 and 120 points both lie under the renderer's minimum of 320 pixels, so both
    // sizes get the same source image. What has to change is the view's own fitted copy, and one
    // kept at the old size would show here.
    view.setFrame({ 0, 0, 120, 40 });
    HVRainbowWordmark smaller("Hv", HVRainbowGlassFinish::green, false, { 0, 0, 120, 40 });
    smaller.setAppearance({ .dark = true });
    EXPECT_EQ(picture(view), picture(smaller));
}

TEST_F(RainbowWordmarkTest, WithoutAnImageTheTextIsSetInHeavyRoundedType)
{
    struct Case {
        const char* text;
        platform::Rect frame;
        double expectedSize;
    };
    // The frames are equally high, so the narrow width of the last row is what shrinks its text:
    // the long run of spaces does not fit into 40 points, and the size stops at 68 × 0.4 = 27.2.
    const Case cases[] = {
        { "   ", { 0, 0, 512, 128 }, 68 },                  // no visible glyph: the renderer gives none
        { "\xE2\x80\x8B", { 0, 0, 512, 128 }, 68 },         // a zero-width space alike
        { "                                  ", { 0, 0, 40, 128 }, 68 * 0.4 }, // shrinks no further than 0.4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        HVRainbowWordmark view(c.text, HVRainbowGlassFinish::blue, false, c.frame);
        EXPECT_FALSE(view.glassImage(1));
        const auto operations = draw(view);
        EXPECT_TRUE(ofKind(operations, Kind::drawImage).empty());
        const auto texts = ofKind(operations, Kind::text);
        ASSERT_EQ(texts.size(), 1u);
        // The text is drawn unchanged, even when nothing of it can be seen.
        EXPECT_EQ(texts[0].text, c.text);
        EXPECT_NEAR(texts[0].pointSize, c.expectedSize, 1e-9);
        EXPECT_EQ(view.accessibilityLabel(), c.text);
    }
}

TEST_F(RainbowWordmarkTest, FallbackTextTakesTheDefaultForegroundOfTheScheme)
{
    // A single space has no glyph, which forces the text fallback; the dark appearance then calls
    // for white.
    HVRainbowWordmark view(" ", HVRainbowGlassFinish::blue, false, { 0, 0, 300, 80 });
    view.setAppearance({ .dark = true });
    const auto texts = ofKind(draw(view), Kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].textColor, platform::Color::white());
}

TEST_F(RainbowWordmarkTest, ZeroSizeStillRendersButShowsNothing)
{
    // The empty frame has a width of 0, which the renderer raises to 320 pixels. An image is
    // therefore made and kept, although neither glass nor fallback text is drawn.
    HVRainbowWordmark view("Hv", HVRainbowGlassFinish::green, false, {});
    EXPECT_TRUE(ofKind(draw(view), Kind::drawImage).empty());
    EXPECT_TRUE(ofKind(draw(view), Kind::text).empty());
    // Both draws together cost one render, as the second finds the image kept.
    EXPECT_EQ(HVRainbowWordmarkRenderer::shared().generationCount(), 1);
    EXPECT_EQ(view.glassImage(1)->pixelWidth(), 320);
}

TEST_F(RainbowWordmarkTest, AboutWordmarkFollowsItsState)
{
    // The test holds the state together with the view, so it can outlive the view further down.
    auto state = std::make_shared<HVRainbowWordmarkState>();
    auto view = std::make_unique<HVAboutRainbowWordmark>("Halvorn", state, platform::Rect { 0, 0, 200, 50 });
    EXPECT_EQ(view->finish(), HVRainbowGlassFinish::violet);
    EXPECT_FALSE(view->enhancesLightContrast());
    // Displaying clears the redraw flag, so that the flag seen later must come from the change of
    // finish. The temporary context lives until the end of the statement.
    view->display(*std::make_unique<platform::RecordingGraphicsContext>(platform::Size { 200, 50 }));
    EXPECT_FALSE(view->needsDisplay());
    state->setFinish(HVRainbowGlassFinish::yellow);
    EXPECT_EQ(view->finish(), HVRainbowGlassFinish::yellow);
    EXPECT_TRUE(view->needsDisplay());
    view.reset();
    // The view's observer must have been removed with the view, as a callback left behind would
    // run on a destroyed object.
    state->setFinish(HVRainbowGlassFinish::red); // nobody left to tell
    EXPECT_EQ(state->finish(), HVRainbowGlassFinish::red);
}

} // namespace HVRainbowWordmarkTests
