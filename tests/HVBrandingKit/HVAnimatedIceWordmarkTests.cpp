#include "Frameworks/HVBrandingKit/Wordmarks/Ice/HVAnimatedIceWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Ice/IceAnimationArtwork.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GaussianBlur.h"
#include "Platform/Graphics/ResampledImageCache.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "tests/Support/NonFinite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace HVAnimatedIceWordmarkTests {

using namespace hv;
using Animation = HVIceWordmarkAnimation;

namespace {

using hv::test::infinity;
using hv::test::notANumber;

HVIceWordmarkPose pose(Animation animation, double progress, long letter = 0, bool reduceMotion = false)
{
    return HVIceWordmarkAnimationCases::pose(animation, progress, letter, reduceMotion);
}

double smoothstep(double t) { return t * t * (3 - 2 * t); }

void expectPoseNear(const HVIceWordmarkPose& actual, const HVIceWordmarkPose& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.scaleX, expected.scaleX, 1e-9);
    EXPECT_NEAR(actual.scaleY, expected.scaleY, 1e-9);
    EXPECT_NEAR(actual.rotation, expected.rotation, 1e-9);
    EXPECT_NEAR(actual.opacity, expected.opacity, 1e-9);
    EXPECT_NEAR(actual.blur, expected.blur, 1e-9);
    EXPECT_NEAR(actual.reveal, expected.reveal, 1e-9);
}

} // namespace

TEST(HVIceWordmarkPose, HiddenOutsideTheEntranceAndRestingInTheMiddle)
{
    for (auto animation : HVIceWordmarkAnimationCases::allCases()) {
        SCOPED_TRACE(rawValue(animation));
        for (double p : { 0.0, 1.0, -0.1, 1.5, notANumber, infinity })
            EXPECT_EQ(pose(animation, p, 3), HVIceWordmarkPose::identity(0)) << p;
        for (double p : { 0.4, 0.5, 0.6 })
            EXPECT_EQ(pose(animation, p, 3), HVIceWordmarkPose::identity(1)) << p;
    }
}

TEST(HVIceWordmarkPose, PoseTable)
{
    const double a01 = 1 - smoothstep(0.025);
    struct Case {
        const char* name;
        Animation animation;
        double progress;
        long letter;
        HVIceWordmarkPose expected;
    };
    const Case cases[] = {
        { "grow at 0.2", Animation::growShrink, 0.2, 0, { 0, 0, 0.5, 0.5, 0, 1, 0, 1 } },
        { "default fade at 0.01", Animation::ribbon, 0.01, 0, { 0, 0, smoothstep(0.025), 1, 0, 0.125, 0, 1 } },
        { "soft focus at 0.01", Animation::softFocus, 0.01, 0, { 0, 0, 1, 1, 0, smoothstep(0.025), 22 * a01, 1 } },
        { "drop lowest at t 0.52", Animation::dropBounce, 0.208, 0, { 0, 0.4, 1, 1, 0, 1, 0, 1 } },
        { "drop leaving at t 0.5", Animation::dropBounce, 0.8, 0, { 0, 0.7 * 0.25, 1, 1, 0, 1, 0, 1 } },
        { "tumble centre letter", Animation::tumble, 0.2, 4, { 0, -0.75 * 0.5, 1, 1, -(2.5 + 0.68) * 0.5, 1, 0, 1 } },
        { "tumble leaving", Animation::tumble, 0.8, 5, { 0.13 * 0.5, 0.75 * 0.5, 1, 1, (2.5 + 0.85) * 0.5, 1, 0, 1 } },
        { "glide even enters from the left", Animation::opposingGlide, 0.2, 2, { -0.5, 0, 1, 1, 0, 1, 0, 1 } },
        { "glide even leaves to the right", Animation::opposingGlide, 0.8, 2, { 0.5, 0, 1, 1, 0, 1, 0, 1 } },
        { "glide odd enters from the right", Animation::opposingGlide, 0.2, 1, { 0.5, 0, 1, 1, 0, 1, 0, 1 } },
        { "hinge entering", Animation::hinge, 0.2, 0, { 0, 0, 1, std::sin(std::numbers::pi / 4), -0.1, 1, 0, 1 } },
        { "frost half revealed", Animation::frost, 0.2, 0, { 0, 0, 1, 1, 0, 1, 0, 0.5 } },
        { "wave at letter 8", Animation::wave, 0.2, 8, { -0.4, 0.1 * std::sin(5.6 + 1.5 * std::numbers::pi), 1, 1, 0.125 * std::cos(5.6 + 1.5 * std::numbers::pi), 1, 0, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectPoseNear(pose(c.animation, c.progress, c.letter), c.expected);
    }
}

TEST(HVIceWordmarkPose, DropStartsAboveAndLettersAreLimited)
{
    EXPECT_NEAR(pose(Animation::dropBounce, 1e-12).y, -0.7, 1e-9);
    EXPECT_NEAR(pose(Animation::dropBounce, 0.4 - 1e-12).y, 0, 1e-9);
    for (double p : { 0.05, 0.2, 0.7, 0.95 }) {
        EXPECT_EQ(pose(Animation::tumble, p, -3), pose(Animation::tumble, p, 0));
        EXPECT_EQ(pose(Animation::tumble, p, 12), pose(Animation::tumble, p, 8));
        EXPECT_EQ(pose(Animation::tumble, p, 4).x, 0);
    }
}

TEST(HVIceWordmarkPose, ReduceMotionOnlyFades)
{
    for (auto animation : HVIceWordmarkAnimationCases::allCases())
        for (double p : { 0.05, 0.3, 0.7, 0.99 }) {
            const double t = p < 0.4 ? p / 0.4 : (1 - p) / 0.4;
            expectPoseNear(pose(animation, p, 5, true), HVIceWordmarkPose::identity(smoothstep(t)));
        }
}

TEST(HVIceWordmarkAnimation, TitlesAndRawValues)
{
    EXPECT_EQ(title(Animation::dropBounce), "Drop, bounce & fall");
    EXPECT_EQ(title(Animation::frost), "Frost reveal");
    EXPECT_EQ(id(Animation::opposingGlide), "opposingGlide");
    EXPECT_EQ(HVIceWordmarkAnimationCases::fromRawValue("wave"), Animation::wave);
    EXPECT_FALSE(HVIceWordmarkAnimationCases::fromRawValue("Wave"));
    int letterWise = 0;
    for (auto animation : HVIceWordmarkAnimationCases::allCases())
        letterWise += HVIceWordmarkAnimationCases::movesLettersApart(animation);
    EXPECT_EQ(letterWise, 3);
}

TEST(HVAnimatedIceWordmark, WidthFractionIsLimited)
{
    struct Case {
        double given;
        double stored;
    };
    for (const auto& c : { Case { 0.1, 0.2 }, Case { 0.9, 0.85 }, Case { infinity, 0.58 }, Case { notANumber, 0.58 }, Case { 0.5, 0.5 } })
        EXPECT_EQ(HVAnimatedIceWordmark(Animation::frost, 0.5, c.given, false).widthFraction(), c.stored) << c.given;
    EXPECT_EQ(HVAnimatedIceWordmark::drawnWidth({ 1000, 200 }, 0.58), 500);
    EXPECT_EQ(HVAnimatedIceWordmark::drawnWidth({ 1000, 400 }, 0.58), 580);
    const HVAnimatedIceWordmark view(Animation::frost, 0.5, 0.58, false);
    EXPECT_EQ(const_cast<HVAnimatedIceWordmark&>(view).hitTest({ 0, 0 }), nullptr);
    EXPECT_FALSE(view.isAccessibilityElement());
}

TEST(IceAnimationArtwork, LetterCutsNeverGoBackwards)
{
    using platform::Rect;
    struct Case {
        const char* name;
        std::vector<Rect> boxes;
        std::int64_t width;
        std::vector<std::int64_t> cuts;
    };
    const Case cases[] = {
        { "gaps", { Rect(10, 0, 20, 5), Rect(40, 0, 20, 5), Rect(70, 0, 20, 5) }, 1000, { 0, 350, 650, 1000 } },
        { "halves away from zero", { Rect(0, 0, 10, 5), Rect(10.1, 0, 5, 5) }, 1000, { 0, 101, 1000 } },
        { "overlap goes no further back", { Rect(10, 0, 50, 5), Rect(5, 0, 10, 5), Rect(20, 0, 10, 5) }, 100, { 0, 33, 33, 100 } },
        { "beyond the image", { Rect(0, 0, 300, 5), Rect(250, 0, 10, 5) }, 100, { 0, 100, 100 } },
        { "not finite", { Rect(0, 0, 10, 5), Rect(infinity, 0, 10, 5), Rect(50, 0, 10, 5) }, 100, { 0, 0, 0, 100 } },
        { "one letter", { Rect(0, 0, 10, 5) }, 64, { 0, 64 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IceAnimationArtwork::letterCuts(c.boxes, c.width), c.cuts) << c.name;
}

TEST(IceAnimationArtwork, SlicesCoverTheMakersNameLetterByLetter)
{
    ASSERT_TRUE(HVAnimatedIceWordmark::artworkAvailable());
    const auto artwork = IceAnimationArtwork::shared();
    EXPECT_EQ(artwork->image()->pixelWidth(), 1536);
    ASSERT_EQ(artwork->slices().size(), 7u);
    double end = 0;
    for (std::size_t i = 0; i < artwork->slices().size(); ++i) {
        const auto& slice = artwork->slices()[i];
        EXPECT_EQ(slice.letter, static_cast<long>(i));
        EXPECT_EQ(slice.rect.minX(), end);
        EXPECT_GT(slice.rect.width(), 0);
        EXPECT_EQ(slice.rect.minY(), 0);
        EXPECT_EQ(slice.rect.height(), artwork->image()->pixelHeight());
        end = slice.rect.maxX();
    }
    EXPECT_EQ(end, 1536);
}

namespace {

class WordmarkDrawingTest : public ::testing::Test {
protected:
    void TearDown() override { platform::AccessibilityDisplayOptions::setReduceMotionOverride(std::nullopt); }

    static std::vector<std::uint8_t> draw(Animation animation, double progress, bool reduceMotion)
    {
        auto context = platform::BitmapContext::make(400, 100);
        HVAnimatedIceWordmark(animation, progress, 0.58, reduceMotion).draw(*context, { 400, 100 });
        return context->unpremultipliedRGBA();
    }
    static int alphaAt(const std::vector<std::uint8_t>& pixels, int x, int y) { return pixels[static_cast<std::size_t>((y * 400 + x) * 4 + 3)]; }
};

} // namespace

TEST_F(WordmarkDrawingTest, SystemReduceMotionFadesTheWholeMark)
{
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    const auto moving = draw(Animation::tumble, 0.2, false);
    const auto asked = draw(Animation::tumble, 0.2, true);
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(true);
    const auto system = draw(Animation::tumble, 0.2, false);
    EXPECT_EQ(asked, system);
    EXPECT_NE(asked, moving);
}

TEST_F(WordmarkDrawingTest, FrostRevealsTheLeftPart)
{
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    const auto pixels = draw(Animation::frost, 0.2, false); // reveal 0.5
    // The mark is 232 points wide, from x 84 to 316.
    int leftInk = 0;
    for (int x = 84; x < 84 + 90; ++x)
        for (int y = 0; y < 100; ++y)
            leftInk += alphaAt(pixels, x, y) > 0;
    EXPECT_GT(leftInk, 0);
    for (int x = 84 + 117; x < 400; ++x)
        for (int y = 0; y < 100; ++y)
            ASSERT_EQ(alphaAt(pixels, x, y), 0) << x << "," << y;
}

TEST_F(WordmarkDrawingTest, NothingOutsideTheEntrance)
{
    const auto pixels = draw(Animation::wave, 1.0, false);
    EXPECT_EQ(pixels, std::vector<std::uint8_t>(pixels.size(), 0));
}

TEST_F(WordmarkDrawingTest, KeptCopiesDrawTheSameFrameAsFreshOnes)
{
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    const auto artwork = IceAnimationArtwork::shared();
    if (!artwork->image())
        GTEST_SKIP() << "no ice wordmark artwork in this build";
    for (const auto animation : { Animation::softFocus, Animation::wave, Animation::frost }) {
        artwork->drawnCopies().clear();
        const auto fresh = draw(animation, 0.1, false);
        EXPECT_GT(artwork->drawnCopies().size(), 0u) << rawValue(animation);
        const auto kept = draw(animation, 0.1, false);
        EXPECT_EQ(fresh, kept) << rawValue(animation);
    }
}

TEST_F(WordmarkDrawingTest, KeptCopiesStayWithinTheirBound)
{
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    const auto artwork = IceAnimationArtwork::shared();
    artwork->drawnCopies().clear();
    // Every blur strength of a soft-focus entrance asks for its own reduction.
    for (int step = 1; step < 40; ++step)
        draw(Animation::softFocus, step * 0.01, false);
    for (const auto animation : HVIceWordmarkAnimationCases::allCases())
        draw(animation, 0.2, false);
    EXPECT_LE(artwork->drawnCopies().size(), IceAnimationArtwork::drawnCopiesCapacity);
}

// An entrance passes through many sizes of copy, each drawn for a few
// moments: after each moment the copies it and the one before it drew are
// kept, and of the older ones no more than the spare bytes, not one of every
// size passed through (several times the copies of one moment at full HD).
TEST_F(WordmarkDrawingTest, KeptCopiesAreThoseOfTheLastTwoMomentsAndFewOlderOnes)
{
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    const auto artwork = IceAnimationArtwork::shared();
    if (!artwork->image())
        GTEST_SKIP() << "no ice wordmark artwork in this build";
    constexpr int steps = 38;
    const platform::Size canvas { 1920, 1080 };
    auto context = platform::BitmapContext::make(1920, 1080);
    auto drawMoment = [&](Animation animation, int step) { HVAnimatedIceWordmark(animation, step * 0.01, 0.58, false).draw(*context, canvas); };
    for (const auto animation : { Animation::growShrink, Animation::ribbon, Animation::softFocus, Animation::tumble }) {
        SCOPED_TRACE(rawValue(animation));
        // The bytes of the copies each moment draws from on its own.
        std::vector<std::size_t> drawnAlone;
        for (int step = 0; step <= steps; ++step) {
            artwork->forgetKeptCopies();
            drawMoment(animation, step);
            drawnAlone.push_back(artwork->drawnCopies().byteCount());
        }
        artwork->forgetKeptCopies();
        for (int step = 0; step <= steps; ++step) {
            drawMoment(animation, step);
            const std::size_t lastTwo = drawnAlone[step] + (step > 0 ? drawnAlone[step - 1] : 0);
            EXPECT_LE(artwork->drawnCopies().byteCount(), lastTwo + IceAnimationArtwork::spareCopyBytes) << step;
        }
    }
    artwork->forgetKeptCopies();
}

namespace {

// The wordmark as it was drawn before its copies were kept at the pose's
// scale and trimmed to their ink: each item's whole image at its drawn size,
// moved, turned and scaled by the pose (poses without blur or reveal).
std::vector<std::uint8_t> referenceDrawing(Animation animation, double progress, platform::Size canvas)
{
    auto context = platform::BitmapContext::make(static_cast<int>(canvas.width), static_cast<int>(canvas.height));
    context->setFillColor(platform::Color::black());
    context->fillRect(context->bounds());
    const auto artwork = IceAnimationArtwork::shared();
    const auto& image = *artwork->image();
    const double dw = HVAnimatedIceWordmark::drawnWidth(canvas, 0.58);
    const double dh = dw * image.pixelHeight() / image.pixelWidth();
    const double k = dw / image.pixelWidth();
    auto drawItem = [&](const platform::Image& source, double width, double cx, const HVIceWordmarkPose& pose) {
        platform::GraphicsStateSaver saver(*context);
        context->setAlpha(pose.opacity);
        context->translate(canvas.width / 2 + cx + pose.x * canvas.width, canvas.height - (canvas.height / 2 + pose.y * canvas.height));
        context->rotate(-pose.rotation);
        context->scale(std::max(pose.scaleX, 0.0001), std::max(pose.scaleY, 0.0001));
        const auto copy = platform::ResampledImageCache::resample(source, static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(dh)),
            platform::InterpolationQuality::automatic);
        context->drawImage(copy, { -width / 2, -dh / 2, width, dh });
    };
    const bool letterWise = HVIceWordmarkAnimationCases::movesLettersApart(animation) && (progress < 0.4 || progress > 0.6);
    if (letterWise) {
        for (const auto& slice : artwork->slices()) {
            const double lw = k * slice.rect.width();
            drawItem(*image.cropped(slice.rect), lw, -dw / 2 + k * slice.rect.minX() + lw / 2, pose(animation, progress, slice.letter));
        }
    } else {
        drawItem(image, dw, 0, pose(animation, progress));
    }
    return context->unpremultipliedRGBA();
}

std::vector<std::uint8_t> drawingOverBlack(Animation animation, double progress, platform::Size canvas)
{
    auto context = platform::BitmapContext::make(static_cast<int>(canvas.width), static_cast<int>(canvas.height));
    context->setFillColor(platform::Color::black());
    context->fillRect(context->bounds());
    HVAnimatedIceWordmark(animation, progress, 0.58, false).draw(*context, canvas);
    return context->unpremultipliedRGBA();
}

// How far two drawings over black lie apart: the largest difference of one
// channel of one pixel, and the mean over the pixels either drawing inked.
struct InkDifference {
    int largest = 0;
    double mean = 0;
};

InkDifference inkDifference(const std::vector<std::uint8_t>& drawn, const std::vector<std::uint8_t>& expected)
{
    InkDifference result;
    double total = 0;
    std::size_t inked = 0;
    for (std::size_t i = 0; i + 3 < std::min(drawn.size(), expected.size()); i += 4) {
        if (std::max({ drawn[i], drawn[i + 1], drawn[i + 2], expected[i], expected[i + 1], expected[i + 2] }) == 0)
            continue;
        ++inked;
        for (std::size_t channel = 0; channel < 3; ++channel) {
            const int difference = std::abs(int(drawn[i + channel]) - int(expected[i + channel]));
            result.largest = std::max(result.largest, difference);
            total += difference;
        }
    }
    result.mean = inked ? total / double(inked * 3) : 0;
    return result;
}

} // namespace

// Drawing only the inked part of each image, from a copy kept at the pose's
// scale, keeps the picture: moved and turned letters differ by rounding (at
// most 3 of 255 measured; turned letters sampled straight from their pixels
// move the mean from under 0.01 to under 0.05; a letter whose glow reaches
// the cut beside it, drawn from a copy inside a clear ring, fades over one
// pixel there instead of ending at its rectangle's edge: up to 12 on those
// pixels, the mean under 0.07), scaled ones by the filtering of a kept copy
// (measured: at most 4 to 8 on average over the pixels showing the mark at
// everyday scales, up to 28 where the mark is only a few pixels wide and the
// direct route's filter was clipped). A misplaced or missing letter differs
// by far more.
TEST_F(WordmarkDrawingTest, KeptCopiesKeepThePictureOfTheWholeImageDrawnDirectly)
{
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    if (!IceAnimationArtwork::shared()->image())
        GTEST_SKIP() << "no ice wordmark artwork in this build";
    struct Case {
        Animation animation;
        int largestDifference; // of one channel of one pixel
        double meanDifference; // over the pixels either drawing inked
    };
    const Case cases[] = {
        { Animation::dropBounce, 2, 0.05 },
        { Animation::opposingGlide, 3, 0.05 },
        { Animation::tumble, 12, 0.07 },
        { Animation::wave, 6, 0.07 },
        { Animation::growShrink, 128, 32 },
        { Animation::ribbon, 128, 32 },
        { Animation::orbit, 96, 12 },
        { Animation::hinge, 96, 12 },
    };
    const platform::Size canvas { 960, 540 };
    for (const auto& c : cases) {
        for (const double progress : { 0.05, 0.15, 0.3, 0.5, 0.75, 0.92 }) {
            const auto expected = referenceDrawing(c.animation, progress, canvas);
            const auto drawn = drawingOverBlack(c.animation, progress, canvas);
            ASSERT_EQ(drawn.size(), expected.size());
            const auto [largest, mean] = inkDifference(drawn, expected);
            EXPECT_LE(largest, c.largestDifference) << rawValue(c.animation) << " at " << progress;
            EXPECT_LE(mean, c.meanDifference) << rawValue(c.animation) << " at " << progress;
        }
    }
}

TEST(IceAnimationArtwork, InkBoundsHoldEveryInkedPixelWithAClearMargin)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> inked; // x, y of a 10 × 8 image
        platform::Rect bounds;
    };
    const Case cases[] = {
        { "clear image", {}, {} },
        { "one pixel inside", { { 4, 3 } }, { 2, 1, 5, 5 } },
        { "at the corners, no margin past the edges", { { 0, 0 }, { 9, 7 } }, { 0, 0, 10, 8 } },
        { "two pixels apart", { { 3, 2 }, { 6, 4 } }, { 1, 0, 8, 7 } },
    };
    const auto artwork = IceAnimationArtwork::shared();
    for (const auto& c : cases) {
        std::vector<std::uint8_t> pixels(10 * 8 * 4, 0);
        for (const auto& [x, y] : c.inked)
            pixels[static_cast<std::size_t>((y * 10 + x) * 4 + 3)] = 1;
        const auto image = platform::Image::make(10, 8, pixels);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(artwork->inkBounds(*image), c.bounds) << c.name;
        EXPECT_EQ(artwork->inkBounds(*image), c.bounds) << c.name << " (kept)";
    }
    artwork->forgetKeptCopies();
}

// An image inked to its edge is drawn from its inked part inside a clear
// ring: every inked pixel two pixels in, nothing in the ring.
TEST(IceAnimationArtwork, RingedInkedPartHoldsTheInkInsideAClearRing)
{
    std::vector<std::uint8_t> pixels(10 * 8 * 4, 0);
    for (const auto& [x, y] : { std::pair { 0, 0 }, std::pair { 9, 7 }, std::pair { 4, 3 } })
        pixels[static_cast<std::size_t>((y * 10 + x) * 4 + 3)] = 200;
    const auto image = platform::Image::make(10, 8, pixels);
    ASSERT_TRUE(image);
    const auto artwork = IceAnimationArtwork::shared();
    const auto ringed = artwork->ringedInkedPart(*image);
    ASSERT_TRUE(ringed);
    ASSERT_EQ(ringed->pixelWidth(), 14);
    ASSERT_EQ(ringed->pixelHeight(), 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 14; ++x) {
            const bool inked = (x == 2 && y == 2) || (x == 11 && y == 9) || (x == 6 && y == 5);
            EXPECT_EQ(ringed->data()[static_cast<std::size_t>((y * 14 + x) * 4 + 3)], inked ? 200 : 0) << x << ", " << y;
        }
    }
    EXPECT_EQ(artwork->ringedInkedPart(*image)->data(), ringed->data()) << "made once";
    EXPECT_FALSE(artwork->ringedInkedPart(*platform::Image::make(3, 3, std::vector<std::uint8_t>(36, 0))));
    artwork->forgetKeptCopies();
}

// A view that shows one moment after another redraws only what the last
// moment and the next one cover: every pixel a moment changes must lie in its
// drawn bounds, at every style and phase, on canvases of one and two pixels
// per point. Bounds covering the canvas would pass that trivially, so the
// resting mark must also stay well inside the canvas.
TEST_F(WordmarkDrawingTest, DrawnBoundsHoldEveryPixelTheMomentChanges)
{
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    if (!IceAnimationArtwork::shared()->image())
        GTEST_SKIP() << "no ice wordmark artwork in this build";
    struct Canvas {
        platform::Size size;
        double scale;
    };
    for (const Canvas canvas : { Canvas { { 400, 100 }, 1 }, Canvas { { 480, 270 }, 2 } }) {
        const int width = static_cast<int>(canvas.size.width * canvas.scale);
        const int height = static_cast<int>(canvas.size.height * canvas.scale);
        for (const auto animation : HVIceWordmarkAnimationCases::allCases()) {
            for (const double progress : { 0.01, 0.08, 0.2, 0.33, 0.5, 0.62, 0.75, 0.9, 0.99 }) {
                SCOPED_TRACE(rawValue(animation) + " at " + std::to_string(progress) + ", scale " + std::to_string(canvas.scale));
                const HVAnimatedIceWordmark wordmark(animation, progress, 0.58, false);
                const platform::Rect bounds = wordmark.drawnBounds(canvas.size, canvas.scale);
                auto context = platform::BitmapContext::make(width, height, canvas.scale);
                const auto mark = context->damageMark();
                wordmark.draw(*context, canvas.size);
                // Device pixels, row 0 the top.
                const platform::PixelRect allowed { static_cast<int>(std::floor(bounds.minX() * canvas.scale)),
                    static_cast<int>(std::floor((canvas.size.height - bounds.maxY()) * canvas.scale)), static_cast<int>(std::ceil(bounds.maxX() * canvas.scale)),
                    static_cast<int>(std::ceil((canvas.size.height - bounds.minY()) * canvas.scale)) };
                const auto damage = context->damageSince(mark);
                if (!damage.isEmpty()) {
                    EXPECT_TRUE(allowed.contains(damage.bounds().intersection({ 0, 0, width, height })));
                }
                const auto pixels = context->unpremultipliedRGBA();
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        if (pixels[static_cast<std::size_t>((y * width + x) * 4 + 3)] != 0) {
                            ASSERT_TRUE(allowed.contains({ x, y, x + 1, y + 1 })) << "ink at " << x << "," << y;
                        }
                    }
                }
                if (progress == 0.5) {
                    EXPECT_LT(bounds.width() * bounds.height(), 0.5 * canvas.size.width * canvas.size.height);
                }
            }
        }
    }
}

TEST_F(WordmarkDrawingTest, NothingDrawnHasNoBounds)
{
    for (const double progress : { 0.0, 1.0, notANumber })
        EXPECT_TRUE(HVAnimatedIceWordmark(Animation::wave, progress, 0.58, false).drawnBounds({ 400, 100 }).isEmpty()) << progress;
    EXPECT_TRUE(HVAnimatedIceWordmark(Animation::wave, 0.5, 0.58, false).drawnBounds({ 0, 100 }).isEmpty());
    EXPECT_TRUE(HVAnimatedIceWordmark(Animation::wave, 0.5, 0.58, false).drawnBounds({ 400, infinity }).isEmpty());
}

namespace {

// The soft-focus mark as the whole image at its drawn size blurred at full
// resolution would show it: the picture its reduced copies stand in for.
std::vector<std::uint8_t> softFocusAtFullResolution(double progress, platform::Size canvas)
{
    auto context = platform::BitmapContext::make(static_cast<int>(canvas.width), static_cast<int>(canvas.height));
    context->setFillColor(platform::Color::black());
    context->fillRect(context->bounds());
    const auto& image = *IceAnimationArtwork::shared()->image();
    const double dw = HVAnimatedIceWordmark::drawnWidth(canvas, 0.58);
    const double dh = dw * image.pixelHeight() / image.pixelWidth();
    const auto softPose = pose(Animation::softFocus, progress);
    const auto copy = platform::ResampledImageCache::resample(image, static_cast<int>(std::ceil(dw)), static_cast<int>(std::ceil(dh)),
        platform::InterpolationQuality::automatic);
    const double sigma = softPose.blur * canvas.width / 960 * copy.pixelWidth() / dw;
    const int padding = platform::gaussianBlurPadding(sigma);
    const auto blurred = platform::gaussianBlurred(copy, sigma, padding);
    EXPECT_TRUE(blurred);
    if (!blurred)
        return {};
    const double margin = padding * dw / copy.pixelWidth();
    context->setAlpha(softPose.opacity);
    context->drawImage(*blurred, { canvas.width / 2 - dw / 2 - margin, canvas.height / 2 - dh / 2 - margin, dw + 2 * margin, dh + 2 * margin });
    return context->unpremultipliedRGBA();
}

} // namespace

// Soft focus blurs a copy reduced until the blur spans 1.5 to 3 of its
// pixels, each copy the average of the pixels it stands for, by a deviation
// in eighths of a pixel. Against the whole image blurred at full resolution
// it differs by at most 5 of 255 (mean 1.01 over the inked pixels, 0.72
// with the exact deviation) at 960 × 540; copies made with the wide
// high-quality filter, which cost more to make than the entrance's frames,
// differed by 6 (mean 0.9),
// and the earlier reduction to 3 to 6 pixels by 7 (mean 1.4). A blur of the
// wrong strength or a misplaced mark differs by tens.
TEST_F(WordmarkDrawingTest, SoftFocusFromReducedCopiesKeepsTheFullResolutionBlur)
{
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    if (!IceAnimationArtwork::shared()->image())
        GTEST_SKIP() << "no ice wordmark artwork in this build";
    const platform::Size canvas { 960, 540 };
    for (const double progress : { 0.02, 0.1, 0.2, 0.3, 0.34, 0.37, 0.395, 0.65, 0.8, 0.95 }) {
        const auto expected = softFocusAtFullResolution(progress, canvas);
        const auto drawn = drawingOverBlack(Animation::softFocus, progress, canvas);
        ASSERT_EQ(drawn.size(), expected.size());
        const auto [largest, mean] = inkDifference(drawn, expected);
        EXPECT_LE(largest, 6) << progress;
        EXPECT_LE(mean, 1.1) << progress;
    }
}

TEST_F(WordmarkDrawingTest, OnlyARestingMarkDrawsTheSameAsTheLastMoment)
{
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    struct Case {
        const char* name;
        Animation animation;
        double progress;
        Animation otherAnimation;
        double otherProgress;
        double otherWidth;
        bool same;
    };
    const Case cases[] = {
        { "resting", Animation::growShrink, 0.45, Animation::growShrink, 0.55, 0.58, true },
        { "resting letters", Animation::tumble, 0.41, Animation::tumble, 0.59, 0.58, true },
        { "entering", Animation::growShrink, 0.3, Animation::growShrink, 0.31, 0.58, false },
        { "letters arriving and resting", Animation::tumble, 0.399999, Animation::tumble, 0.45, 0.58, false },
        { "another style", Animation::growShrink, 0.45, Animation::ribbon, 0.45, 0.58, false },
        { "another width", Animation::growShrink, 0.45, Animation::growShrink, 0.45, 0.5, false },
        { "both hidden", Animation::wave, 0.0, Animation::wave, 1.0, 0.58, true },
    };
    for (const auto& c : cases) {
        const HVAnimatedIceWordmark shown(c.animation, c.progress, 0.58, false);
        const HVAnimatedIceWordmark next(c.otherAnimation, c.otherProgress, c.otherWidth, false);
        EXPECT_EQ(next.drawsTheSameAs(shown), c.same) << c.name;
    }
}

} // namespace HVAnimatedIceWordmarkTests
