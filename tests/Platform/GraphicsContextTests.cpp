/*
 * Paints small shapes into bitmap contexts and reads the pixels back, one drawing feature at a
 * time. Drawing coordinates run up from the bottom left while pixelAt() counts rows down from the
 * top, so in a bitmap 10 pixels high the strip y 0...1 is row 9. Opaque shapes on whole pixels are
 * compared exactly, and blends and gradients within a tolerance. Where two routes should lead to
 * one picture, both are drawn from the same starting state and their bytes compared. The last test
 * covers the stack of current contexts instead of pixels.
 */
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace GraphicsContextTests {

using namespace platform;

namespace {

// Pixels read back hold colour that is not multiplied by alpha: red at half strength is { 255, 0,
// 0, 128 }, not { 128, 0, 0, 128 }.
constexpr PixelRGBA8 transparent {};
constexpr PixelRGBA8 opaqueRed { 255, 0, 0, 255 };
constexpr PixelRGBA8 opaqueBlue { 0, 0, 255, 255 };

::testing::AssertionResult near(PixelRGBA8 actual, PixelRGBA8 expected, int tolerance = 2)
{
    // Each channel is judged by itself, so that one half may come out as 127 or 128 without
    // failing.
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) && close(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    // The channels are bytes, which a stream would print as characters; int makes them numbers.
    return ::testing::AssertionFailure() << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", " << int(actual.a)
                                         << ") expected (" << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a) << ")";
}

// The width and height are pixels; the size in points is these divided by the scale.
std::unique_ptr<BitmapContext> makeContext(int w = 10, int h = 10, double scale = 1)
{
    auto context = BitmapContext::make(w, h, scale);
    EXPECT_NE(context, nullptr);
    return context;
}

TEST(BitmapContext, RefusesUnusableSizes)
{
    EXPECT_EQ(BitmapContext::make(0, 10), nullptr);
    EXPECT_EQ(BitmapContext::make(10, -1), nullptr);
    // This would take only 20000 × 10 × 4 = 800,000 bytes, so it is the length of the side that is
    // refused, not the memory.
    EXPECT_EQ(BitmapContext::make(20000, 10), nullptr);
    EXPECT_EQ(BitmapContext::make(16384, 16384), nullptr); // 1 GiB of pixels
    EXPECT_EQ(BitmapContext::make(10, 10, 0), nullptr);
    // NaN compares false with everything, so a plain check for a scale of zero or less would let
    // it through.
    EXPECT_EQ(BitmapContext::make(10, 10, NAN), nullptr);
    auto context = makeContext(4, 2, 2);
    EXPECT_EQ(context->size(), (Size { 2, 1 }));
    EXPECT_EQ(context->pixelAt(0, 0), transparent);
}

TEST(BitmapContext, IsYUpWithTheOriginAtTheBottomLeft)
{
    auto context = makeContext(10, 10);
    context->setFillColor(Color::rgb(1, 0, 0));
    // Covers columns 0 to 4 and y 0...2, which are rows 9 and 8 from the top. Row 7 and column 5
    // are the first ones outside.
    context->fillRect({ 0, 0, 5, 2 });
    EXPECT_EQ(context->pixelAt(0, 9), opaqueRed); // bottom row
    EXPECT_EQ(context->pixelAt(4, 8), opaqueRed);
    EXPECT_EQ(context->pixelAt(0, 7), transparent);
    EXPECT_EQ(context->pixelAt(0, 0), transparent); // top row
    EXPECT_EQ(context->pixelAt(5, 9), transparent);

    const auto rgba = context->unpremultipliedRGBA(); // top row first
    // Row 9 times 10 pixels a row, times 4 bytes a pixel, is byte 360: the red of the bottom left
    // pixel.
    EXPECT_EQ(rgba[(9 * 10) * 4], 255);
    EXPECT_EQ(rgba[0], 0);
}

TEST(BitmapContext, ScaleMapsPointsToPixels)
{
    auto context = makeContext(20, 20, 2);
    context->setFillColor(Color::rgb(0, 0, 1));
    // Five points at two pixels each make 10 pixels, so columns 0 to 9 and rows 10 to 19 are
    // filled.
    context->fillRect({ 0, 0, 5, 5 });
    EXPECT_EQ(context->pixelAt(9, 19), opaqueBlue);
    EXPECT_EQ(context->pixelAt(9, 10), opaqueBlue);
    EXPECT_EQ(context->pixelAt(10, 19), transparent);
    // The image keeps the scale of its context: 20 pixels at 2 a point are 10 points.
    EXPECT_EQ(context->makeImage().pointSize(), (Size { 10, 10 }));
}

// An image drawn into its own pixels is the picture the same drawing leaves
// on a bitmap, at the bitmap's point size: a whole fill held back until the
// end, shapes over it, an image filtered down, and none where no bitmap is.
TEST(BitmapContext, DrawnImageIsThePictureOfTheSameDrawing)
{
    const auto source = makeContext(7, 5);
    source->setFillColor(Color::rgb(0.2, 0.6, 1, 0.7));
    source->fillEllipse({ 1, 0, 5, 4 });
    const Image sourceImage = source->makeImage();
    struct Case {
        const char* name;
        // In pixels, while the drawing function works in points: 12 × 8 at scale 2 gives it bounds
        // of 6 × 4.
        int width, height;
        double scale;
        std::function<void(BitmapContext&)> draw;
    };
    const Case cases[] = {
        { "nothing drawn", 6, 4, 1, [](BitmapContext&) {} },
        { "a whole fill only", 9, 3, 1, [](BitmapContext& c) {
             c.setFillColor(Color::rgb(1, 0, 0));
             c.fillRect(c.bounds());
         } },
        { "shapes over a fill at two pixels a point", 12, 8, 2, [](BitmapContext& c) {
             c.setFillColor(Color::black());
             c.fillRect(c.bounds());
             c.setFillColor(Color::rgb(0, 1, 0, 0.5));
             c.fillEllipse({ 0.5, 0.25, 4.2, 3.1 });
         } },
        { "an image filtered down", 4, 3, 1, [&](BitmapContext& c) {
             c.setInterpolationQuality(InterpolationQuality::medium);
             c.drawImage(sourceImage, c.bounds());
         } },
    };
    // Each function runs twice, once on an ordinary bitmap and once through drawnImage(), so it
    // must draw the same every time it is called.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bitmap = makeContext(c.width, c.height, c.scale);
        c.draw(*bitmap);
        const Image expected = bitmap->makeImage();
        const auto drawn = BitmapContext::drawnImage(c.width, c.height, c.scale, c.draw);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->pixelWidth(), c.width);
        EXPECT_EQ(drawn->pixelHeight(), c.height);
        EXPECT_EQ(drawn->pointSize(), expected.pointSize());
        // Bytes say something about the colours only when both images store their channels in the
        // same order.
        EXPECT_EQ(drawn->pixelOrder(), expected.pixelOrder());
        EXPECT_EQ(drawn->pixels(), expected.pixels());
    }
    // A size or scale that cannot be used has to be refused before the drawing function runs, not
    // after.
    bool called = false;
    EXPECT_FALSE(BitmapContext::drawnImage(0, 4, 1, [&](BitmapContext&) { called = true; }));
    EXPECT_FALSE(BitmapContext::drawnImage(4, 4, 0, [&](BitmapContext&) { called = true; }));
    EXPECT_FALSE(called);
}

TEST(BitmapContext, TransformAndAlphaApply)
{
    auto context = makeContext(10, 10);
    context->translate(5, 0);
    context->setAlpha(0.5);
    context->setFillColor(Color::rgb(1, 0, 0));
    // The unit square is moved 5 to the right and lands in column 5 of the bottom row. Half of 255
    // is 127.5, hence an alpha near 128, while red stays at 255 because alpha is not multiplied
    // in.
    context->fillRect({ 0, 0, 1, 1 });
    EXPECT_TRUE(near(context->pixelAt(5, 9), { 255, 0, 0, 128 }));
    EXPECT_EQ(context->pixelAt(0, 9), transparent);
}

// One operator with the colours it is given. The expected pixel is for the left half, where the
// second shape lies; the right half must keep the destination colour.
struct CompositingCase {
    const char* name;
    CompositingOperation op;
    Color destination;
    Color source;
    PixelRGBA8 inside;
};

class Compositing : public ::testing::TestWithParam<CompositingCase> { };

TEST_P(Compositing, ChangesOnlyWhatTheShapeCovers)
{
    const CompositingCase c = GetParam();
    auto context = makeContext(4, 1);
    context->setFillColor(c.destination);
    // Painted before the operator is set, so that all four pixels start out as the plain
    // destination colour.
    context->fillRect({ 0, 0, 4, 1 });
    context->setCompositingOperation(c.op);
    context->setFillColor(c.source);
    context->fillRect({ 0, 0, 2, 1 });
    EXPECT_TRUE(near(context->pixelAt(0, 0), c.inside)) << c.name;
    // Outside the shape nothing changes, also for operators that cairo would
    // let reach the whole clip.
    const PixelRGBA8 untouched { static_cast<std::uint8_t>(c.destination.red() * 255 + 0.5), static_cast<std::uint8_t>(c.destination.green() * 255 + 0.5),
        static_cast<std::uint8_t>(c.destination.blue() * 255 + 0.5), static_cast<std::uint8_t>(c.destination.alpha() * 255 + 0.5) };
    // The expected bytes are rounded to nearest by adding a half: an alpha of 0.5 gives 127.5 +
    // 0.5 = 128.
    EXPECT_TRUE(near(context->pixelAt(3, 0), untouched)) << c.name;
    EXPECT_EQ(context->compositingOperation(), c.op);
}

// The values follow from the usual formulas. Half red over blue leaves half of each, 128 and 127.
// destinationOut keeps 1 - 0.25 of the blue, and 0.75 × 255 is 191. screen gives 0.5 + 0.5 - 0.5 ×
// 0.5 = 0.75, again 191. plusLighter adds 0.5 and 0.75 and stops at 1. Each name also becomes part
// of a test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Compositing,
    ::testing::Values(
        CompositingCase { "sourceOver", CompositingOperation::sourceOver, Color::rgb(0, 0, 1), Color::rgb(1, 0, 0, 0.5), { 128, 0, 127, 255 } },
        CompositingCase { "copy", CompositingOperation::copy, Color::rgb(0, 0, 1), Color::rgb(1, 0, 0, 0.5), { 255, 0, 0, 128 } },
        CompositingCase { "clear", CompositingOperation::clear, Color::rgb(0, 0, 1), Color::rgb(1, 0, 0), { 0, 0, 0, 0 } },
        CompositingCase { "destinationIn", CompositingOperation::destinationIn, Color::rgb(0, 0, 1), Color::rgb(1, 0, 0, 0.5), { 0, 0, 255, 128 } },
        CompositingCase { "destinationOut", CompositingOperation::destinationOut, Color::rgb(0, 0, 1), Color::rgb(1, 0, 0, 0.25), { 0, 0, 255, 191 } },
        CompositingCase { "sourceIn", CompositingOperation::sourceIn, Color::rgb(0, 0, 1, 0.5), Color::rgb(1, 0, 0), { 255, 0, 0, 128 } },
        CompositingCase { "sourceOut", CompositingOperation::sourceOut, Color::rgb(0, 0, 1), Color::rgb(1, 0, 0), { 0, 0, 0, 0 } },
        CompositingCase { "destinationOver", CompositingOperation::destinationOver, Color::rgb(0, 0, 1, 0.5), Color::rgb(1, 0, 0), { 128, 0, 127, 255 } },
        CompositingCase { "multiply", CompositingOperation::multiply, Color::rgb(1, 1, 0), Color::grey(0.5), { 128, 128, 0, 255 } },
        CompositingCase { "screen", CompositingOperation::screen, Color::rgb(0.5, 0, 0), Color::rgb(0.5, 0, 0), { 191, 0, 0, 255 } },
        CompositingCase { "plusLighter", CompositingOperation::plusLighter, Color::rgb(0.5, 0.25, 0), Color::rgb(0.75, 0.25, 0), { 255, 128, 0, 255 } }),
    [](const ::testing::TestParamInfo<CompositingCase>& info) { return std::string(info.param.name); });

TEST(BitmapContext, ClipsUntilRestored)
{
    auto context = makeContext(10, 10);
    context->setFillColor(Color::rgb(1, 0, 0));
    context->save();
    context->clipToRect({ 0, 0, 5, 10 });
    context->fillRect({ 0, 0, 10, 10 });
    EXPECT_EQ(context->pixelAt(2, 5), opaqueRed);
    EXPECT_EQ(context->pixelAt(7, 5), transparent);
    // Ends the clip only: the red was set before save(), so it is still the fill colour and the
    // same fill now reaches column 7.
    context->restore();
    context->fillRect({ 0, 0, 10, 10 });
    EXPECT_EQ(context->pixelAt(7, 5), opaqueRed);
}

TEST(BitmapContext, ClipsToAPathWithItsRuleAndToAStroke)
{
    auto ring = makeContext(10, 10);
    Path square = Path::rect({ 0, 0, 10, 10 });
    square.addRect({ 3, 3, 4, 4 });
    // A point between 3 and 7 lies inside both squares. Two is even, so this rule leaves it out
    // and the clip is a ring.
    ring->clipToPath(square, FillRule::evenOdd);
    ring->setFillColor(Color::rgb(0, 0, 1));
    ring->fillRect({ 0, 0, 10, 10 });
    EXPECT_EQ(ring->pixelAt(1, 1), opaqueBlue);
    EXPECT_EQ(ring->pixelAt(5, 5), transparent);

    auto stroked = makeContext(10, 10);
    StrokeStyle style;
    style.lineWidth = 2;
    // Set before save(), so that the fill after restore() is red too.
    stroked->setFillColor(Color::rgb(1, 0, 0));
    stroked->save();
    stroked->clipToStrokedPath(Path::line({ 0, 5 }, { 10, 5 }), style);
    stroked->fillRect({ 0, 0, 10, 10 });
    EXPECT_EQ(stroked->pixelAt(3, 4), opaqueRed); // rows 4 and 5 hold y 4...6
    EXPECT_EQ(stroked->pixelAt(3, 5), opaqueRed);
    // Row 1 is y 8...9, well above the stroke's band.
    EXPECT_EQ(stroked->pixelAt(3, 1), transparent);
    stroked->restore();
    stroked->fillRect({ 0, 0, 10, 10 });
    EXPECT_EQ(stroked->pixelAt(3, 1), opaqueRed);
}

TEST(BitmapContext, RestoreBringsBackTheWholeState)
{
    auto context = makeContext();
    context->setFillColor(Color::rgb(1, 0, 0));
    // Set before the saver, so that restoring has to bring back chosen values here and not just
    // defaults.
    context->setCompositingOperation(CompositingOperation::multiply);
    {
        // Saves when it is made and restores when the block ends, so everything set below is
        // undone at the closing brace.
        GraphicsStateSaver saver(*context);
        context->setFillColor(Color::rgb(0, 1, 0));
        context->setCompositingOperation(CompositingOperation::copy);
        context->translate(3, 4);
        context->setAlpha(0.2);
        context->setLineWidth(7);
        context->setShouldAntialias(false);
        EXPECT_EQ(context->saveDepth(), 1u);
    }
    EXPECT_EQ(context->fillColor(), Color::rgb(1, 0, 0));
    EXPECT_EQ(context->compositingOperation(), CompositingOperation::multiply);
    // Transform, alpha, line width and antialiasing were not touched before the save, so they
    // return to a new context's values.
    EXPECT_TRUE(context->currentTransform().isIdentity());
    EXPECT_EQ(context->alpha(), 1);
    EXPECT_EQ(context->lineWidth(), 1);
    EXPECT_TRUE(context->shouldAntialias());
    context->restore(); // unbalanced: ignored
    EXPECT_EQ(context->fillColor(), Color::rgb(1, 0, 0));
}

TEST(BitmapContext, LinearGradientReachesItsEndColoursAndExtendsOnlyWhenAsked)
{
    const Gradient redToBlue(Color::rgb(1, 0, 0), Color::rgb(0, 0, 1));
    auto full = makeContext(100, 1);
    full->drawLinearGradient(redToBlue, { 0, 0 }, { 100, 0 });
    // Colour is taken around the middle of a pixel. Column 0 is centred at 0.5 of 100, so blue is
    // already about 1 of 255; the tolerance of 4 allows for that.
    EXPECT_TRUE(near(full->pixelAt(0, 0), opaqueRed, 4));
    EXPECT_TRUE(near(full->pixelAt(99, 0), opaqueBlue, 4));
    EXPECT_TRUE(near(full->pixelAt(50, 0), { 128, 0, 127, 255 }, 4));

    auto inner = makeContext(100, 1);
    inner->drawLinearGradient(redToBlue, { 20, 0 }, { 80, 0 });
    // Without the extend flags nothing is painted before the start point at 20 or past the end
    // point at 80.
    EXPECT_EQ(inner->pixelAt(5, 0), transparent);
    EXPECT_EQ(inner->pixelAt(95, 0), transparent);

    auto extended = makeContext(100, 1);
    // The two flags stand for the start and the end. Before the start the first colour goes on
    // unchanged, so column 5 can be compared exactly.
    extended->drawLinearGradient(redToBlue, { 20, 0 }, { 80, 0 }, { true, false });
    EXPECT_EQ(extended->pixelAt(5, 0), opaqueRed);
    EXPECT_EQ(extended->pixelAt(95, 0), transparent);
}

TEST(BitmapContext, RadialGradientRunsFromCentreToRim)
{
    auto context = makeContext(21, 21);
    // The centre at 10.5 is the middle of pixel 10, and the inner radius of 0 makes that point
    // pure white.
    context->drawRadialGradient(Gradient(Color::white(), Color::black()), { 10.5, 10.5 }, 0, { 10.5, 10.5 }, 10);
    EXPECT_TRUE(near(context->pixelAt(10, 10), { 255, 255, 255, 255 }, 20));
    // The middle of column 19 is 9 from the centre. At nine tenths of the way to black about 26 of
    // 255 is left, which is why the tolerance is 30.
    EXPECT_TRUE(near(context->pixelAt(19, 10), { 0, 0, 0, 255 }, 30));
    EXPECT_EQ(context->pixelAt(0, 0), transparent); // outside the end circle
}

// A gradient painted only over its own area (a band, a circle, a mesh's
// rectangle) limits itself to that area for itself alone: what is drawn
// next anywhere else still shows.
TEST(BitmapContext, AGradientsOwnAreaDoesNotLimitWhatComesNext)
{
    const Gradient whiteToBlack(Color::white(), Color::black());
    MeshGradient mesh;
    mesh.width = 2;
    mesh.height = 2;
    // Two rows of two points in a unit square, which is spread over the rectangle given when
    // drawing. Each colour belongs to the point with the same index.
    mesh.points = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
    mesh.colors = { Color::white(), Color::black(), Color::black(), Color::white() };
    const struct {
        const char* name;
        std::function<void(GraphicsContext&)> paint; // in the left half of 20 × 10
    } cases[] = {
        { "linear band", [&](GraphicsContext& c) { c.drawLinearGradient(whiteToBlack, { 2, 0 }, { 8, 0 }); } },
        { "radial circle", [&](GraphicsContext& c) { c.drawRadialGradient(whiteToBlack, { 5, 5 }, 1, { 5, 5 }, 4); } },
        { "mesh rectangle", [&](GraphicsContext& c) { c.drawMeshGradient(mesh, { 0, 0, 10, 10 }); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = makeContext(20, 10);
        c.paint(*context);
        context->setFillColor(Color::rgb(1, 0, 0));
        // Lies wholly outside every gradient above, so a clip left over from one of them would
        // keep column 15 clear.
        context->fillRect({ 10, 0, 10, 10 });
        EXPECT_EQ(context->pixelAt(15, 5), opaqueRed);
    }
}

TEST(BitmapContext, TransparencyLayerCompositesAsAWhole)
{
    auto context = makeContext(10, 1);
    context->setFillColor(Color::rgb(1, 0, 0));
    context->beginTransparencyLayer(0.5);
    // The layer starts at full alpha; its 0.5 is applied once, when the finished layer is laid
    // down.
    EXPECT_EQ(context->alpha(), 1);
    context->fillRect({ 0, 0, 6, 1 });
    // Columns 4 and 5 are covered twice. With half alpha on each fill they would reach 0.75, or
    // 191, instead of 128.
    context->fillRect({ 4, 0, 6, 1 });
    context->endTransparencyLayer();
    // Overlapping fills in the layer do not add up: one alpha for the whole.
    EXPECT_TRUE(near(context->pixelAt(5, 0), { 255, 0, 0, 128 }));
    EXPECT_TRUE(near(context->pixelAt(0, 0), { 255, 0, 0, 128 }));
    EXPECT_EQ(context->transparencyLayerDepth(), 0);
}

TEST(BitmapContext, BoundedOperatorsWorkInsideLayers)
{
    auto context = makeContext(4, 1);
    context->beginTransparencyLayer();
    context->setFillColor(Color::rgb(0, 0, 1));
    context->fillRect({ 0, 0, 4, 1 });
    // Keeps what is there in proportion to the source's alpha, so the opaque blue drops to half
    // under the next fill.
    context->setCompositingOperation(CompositingOperation::destinationIn);
    context->setFillColor(Color::rgb(0, 0, 0, 0.5));
    context->fillRect({ 0, 0, 2, 1 });
    // The operation set inside must not be used to lay the layer down: destinationIn on the still
    // clear bitmap would leave nothing at all.
    context->endTransparencyLayer();
    EXPECT_TRUE(near(context->pixelAt(0, 0), { 0, 0, 255, 128 }));
    // Shows that the operator stopped at the shape, since without that limit the right half would
    // have been cleared.
    EXPECT_EQ(context->pixelAt(3, 0), opaqueBlue);
}

TEST(BitmapContext, StrokesHaveButtCapsByDefault)
{
    auto context = makeContext(10, 10);
    context->setStrokeColor(Color::rgb(1, 0, 0));
    context->setLineWidth(2);
    // Two wide around y 5, the line fills rows 4 and 5. Butt caps end exactly at x 2 and 8, so
    // columns 2 to 7 are inked and no more.
    context->strokeLine({ 2, 5 }, { 8, 5 });
    EXPECT_EQ(context->pixelAt(1, 4), transparent);
    EXPECT_EQ(context->pixelAt(2, 4), opaqueRed);
    EXPECT_EQ(context->pixelAt(7, 5), opaqueRed);
    EXPECT_EQ(context->pixelAt(8, 4), transparent);

    StrokeStyle square;
    square.lineWidth = 2;
    square.cap = LineCap::square;
    context->setStrokeStyle(square);
    // A square cap adds half the line width, 1, at each end, so the ink starts at x 1. The band y
    // 1...3 is rows 7 and 8.
    context->strokeLine({ 2, 2 }, { 8, 2 });
    EXPECT_EQ(context->pixelAt(1, 7), opaqueRed);
}

TEST(BitmapContext, DrawsImagesUprightAndPartially)
{
    // Top row red, bottom row blue.
    std::vector<std::uint8_t> pixels { 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255 };
    const Image image = *Image::make(2, 2, pixels);
    auto context = makeContext(2, 2);
    // Takes the nearest pixel without blending, so that the colours stay pure and can be compared
    // exactly.
    context->setInterpolationQuality(InterpolationQuality::none);
    context->drawImage(image, { 0, 0, 2, 2 });
    EXPECT_EQ(context->pixelAt(0, 0), opaqueRed);
    EXPECT_EQ(context->pixelAt(1, 1), opaqueBlue);

    auto part = makeContext(2, 2);
    part->setInterpolationQuality(InterpolationQuality::none);
    // One row of the image fills both rows of the bitmap, so blue at the top left shows that only
    // this part was used.
    part->drawImage(image, { 0, 0, 2, 2 }, { 0, 0, 2, 1 }); // the bottom half, in y-up points
    EXPECT_EQ(part->pixelAt(0, 0), opaqueBlue);
    EXPECT_EQ(part->pixelAt(1, 1), opaqueBlue);

    const Image snapshot = context->makeImage();
    EXPECT_EQ(snapshot.pixelAt(0, 0), opaqueRed);
    // cropped() counts rows from the top, unlike the source rectangle of drawImage(): y 1 here is
    // the blue bottom row.
    EXPECT_EQ(snapshot.cropped({ 0, 1, 2, 1 })->pixelAt(1, 0), opaqueBlue);
    EXPECT_FALSE(snapshot.cropped({ 5, 5, 1, 1 }));
}

// Drawing a bitmap in place must give the very bytes of drawing its snapshot,
// whatever the state: transform, alpha, operation, a scaled source, clips,
// a stroke clip, or drawing a context into itself.
TEST(BitmapContext, DrawsAnotherBitmapAsItsSnapshotWouldBe)
{
    auto source = makeContext(6, 4, 2); // 3 × 2 points
    source->setFillColor(Color::rgb(0.2, 0.6, 0.9, 0.5));
    source->fillEllipse({ 0, 0, 3, 2 });
    // An opaque corner over a translucent ellipse, so the source holds full, partial and no alpha.
    source->setFillColor(Color::rgb(1, 0.5, 0));
    source->fillRect({ 0, 0, 1, 1 });

    struct Case {
        const char* name;
        std::function<void(GraphicsContext&)> prepare;
        // When set, each target is its own source, and drawBitmap() reads from the very pixels it
        // writes.
        bool fromItself = false;
    };
    const std::vector<Case> cases {
        { "plain", [](GraphicsContext&) { } },
        { "transformed", [](GraphicsContext& c) { c.translate(1.5, 0.5); c.rotate(0.3); c.scale(1.7, 0.8); } },
        { "translucent", [](GraphicsContext& c) { c.setAlpha(0.4); } },
        { "operation", [](GraphicsContext& c) { c.setCompositingOperation(CompositingOperation::sourceIn); } },
        { "clipped", [](GraphicsContext& c) { c.clipToRect({ 1, 1, 4, 3 }); } },
        { "stroke clip", [](GraphicsContext& c) { StrokeStyle s; s.lineWidth = 2; c.clipToStrokedPath(Path::line({ 0, 0 }, { 8, 8 }), s); } },
        { "nearest", [](GraphicsContext& c) { c.setInterpolationQuality(InterpolationQuality::none); } },
        { "into itself", [](GraphicsContext& c) { c.scale(0.5, 0.5); }, true },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto viaImage = makeContext(8, 8);
        auto inPlace = makeContext(8, 8);
        // Both targets get the same ground and the same state. The ground comes first, so the
        // case's clip, transform and operation act only on the drawing under test.
        for (BitmapContext* target : { viaImage.get(), inPlace.get() }) {
            target->setFillColor(Color::rgb(0.1, 0.3, 0.1, 0.7));
            target->fillRect({ 0, 0, 8, 5 });
            test.prepare(*target);
        }
        const BitmapContext& inPlaceSource = test.fromItself ? *inPlace : *source;
        // The snapshot is complete before any drawing starts. For a context drawn into itself, the
        // in-place route must likewise show the pixels as they were before.
        viaImage->drawImage((test.fromItself ? *viaImage : *source).makeImage(), { 0.5, 1, 7, 6 });
        // The rectangle starts half a pixel off the grid and enlarges 3 × 2 points to 7 × 6, so
        // the bytes also depend on how samples are taken.
        inPlace->drawBitmap(inPlaceSource, { 0.5, 1, 7, 6 });
        EXPECT_EQ(inPlace->makeImage().pixels(), viaImage->makeImage().pixels());
    }
}

// An image whose outer two rows and columns are clear, 40 × 24 pixels of
// ink in many colours and strengths inside, in a 48 × 30 image so that a
// part of it can be drawn too.
Image clearEdgedTestImage()
{
    constexpr int width = 48;
    constexpr int height = 30;
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4, 0);
    // Ink fills rows 3 to 26 and columns 4 to 43. Taking one row and two columns off each side
    // therefore still leaves two clear ones, which the case that draws a part relies on.
    for (int y = 3; y < height - 3; ++y) {
        for (int x = 4; x < width - 4; ++x) {
            const auto alpha = std::uint8_t((x * 37 + y * 11) % 256);
            std::uint8_t* p = pixels.data() + (std::size_t(y) * width + std::size_t(x)) * 4;
            // The factors run from 0 to 1, so no channel exceeds alpha, as premultiplied pixels
            // require. Multiplying before dividing keeps the fraction that integer division would
            // drop.
            p[0] = std::uint8_t(alpha * ((x * 5) % 7) / 6);
            p[1] = std::uint8_t(alpha * ((y * 3) % 5) / 4);
            p[2] = std::uint8_t(alpha * ((x + y) % 3) / 2);
            p[3] = alpha;
        }
    }
    return *Image::make(width, height, pixels);
}

// The largest difference of one byte between two bitmaps of one size.
int largestByteDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // Different sizes count as the greatest possible difference, so they cannot pass as a match
    // however alike the shared bytes are.
    int largest = a.size() == b.size() ? 0 : 255;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

// Painting a clear-edged image through the pixels its rectangle may reach
// must give the bytes of drawing the rectangle, moved, turned, scaled, faded,
// clipped or in part (a clip off the pixel grid, whose edge would be laid
// twice, takes the rectangle's way); a pattern pad that smeared its edge, a
// box that cut the image short, a sample half a pixel off or an alpha
// applied twice would all differ by tens. Upright images are the drawing
// system's own bytes; turned ones are sampled straight from the pixels with
// its weights and roundings, and measured at most 3 levels apart where a
// sample point lands a hair across a step of the weights.
TEST(BitmapContext, PaintsAClearEdgedImageAsItsRectangleWouldBe)
{
    const Image image = clearEdgedTestImage();
    struct Case {
        const char* name;
        std::function<void(GraphicsContext&)> prepare;
        Rect dest;
        Rect source;
        // Zero asks for identical bytes, and 3 allows for the cases that are sampled directly.
        int largestDifference;
    };
    const Rect whole { 0, 0, 48, 30 };
    const Rect inner { 2, 1, 44, 28 }; // still two clear pixels on every side
    // Has its middle at the origin, so a rotation turns the image in place and the translation
    // alone says where that middle goes.
    const Rect centred { -24, -15, 48, 30 };
    const std::vector<Case> cases {
        { "moved", [](GraphicsContext& c) { c.translate(10.3, 7.6); }, { 0, 0, 48, 30 }, whole, 0 },
        { "grown", [](GraphicsContext& c) { c.translate(5.5, 9.5); c.scale(2.3, 1.9); }, { 0, 0, 48, 30 }, whole, 0 },
        { "faded and shrunk", [](GraphicsContext& c) { c.setAlpha(0.45); c.translate(30.2, 20.7); c.scale(0.8, 0.9); }, { 0, 0, 48, 30 }, whole, 0 },
        { "turned", [](GraphicsContext& c) { c.translate(60.5, 40.25); c.rotate(0.7); }, centred, whole, 3 },
        { "turned far", [](GraphicsContext& c) { c.translate(60, 45); c.rotate(-2.9); }, centred, whole, 3 },
        { "shrunk and turned", [](GraphicsContext& c) { c.translate(61.2, 44.9); c.rotate(0.2); c.scale(0.8, 0.85); }, centred, whole, 3 },
        { "grown and turned", [](GraphicsContext& c) { c.translate(60.5, 44.5); c.rotate(0.3); c.scale(1.9, 1.6); }, centred, whole, 3 },
        { "faded and turned", [](GraphicsContext& c) { c.setAlpha(0.55); c.translate(58.7, 41); c.rotate(1.3); }, centred, whole, 3 },
        { "clipped", [](GraphicsContext& c) { c.clipToRect({ 40, 30, 35, 28 }); c.translate(60, 45); c.rotate(0.4); }, centred, whole, 3 },
        { "clipped off the pixels", [](GraphicsContext& c) { c.clipToRect({ 40, 30, 35, 28.5 }); c.translate(60, 45); c.rotate(0.4); }, centred, whole, 0 },
        { "stroke clip", [](GraphicsContext& c) { StrokeStyle s; s.lineWidth = 9; c.clipToStrokedPath(Path::line({ 30, 20 }, { 90, 70 }), s); c.translate(60, 45); c.rotate(0.4); }, centred, whole, 0 },
        { "a part", [](GraphicsContext& c) { c.translate(60.4, 44.1); c.rotate(-0.6); c.scale(1.1, 1.1); }, { -22, -14, 44, 28 }, inner, 3 },
        { "two pixels a point", [](GraphicsContext& c) { c.scale(0.5, 0.5); c.translate(121, 92); c.rotate(0.9); }, centred, whole, 3 },
    };
    const auto blank = makeContext(120, 90)->makeImage().pixels();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto drawn = makeContext(120, 90);
        auto painted = makeContext(120, 90);
        for (BitmapContext* target : { drawn.get(), painted.get() }) {
            target->setFillColor(Color::rgb(0.1, 0.3, 0.6, 0.8));
            // Reaches only y 50 of 90, so an image placed around y 45 lies partly on a translucent
            // ground and partly on clear pixels. It is painted before the case's clip and
            // transform take effect.
            target->fillRect({ 0, 0, 120, 50 });
            test.prepare(*target);
        }
        drawn->drawImage(image, test.dest, test.source);
        painted->drawClearEdgedImage(image, test.dest, test.source);
        const auto expected = drawn->makeImage().pixels();
        EXPECT_GT(largestByteDifference(expected, blank), 100);
        EXPECT_LE(largestByteDifference(painted->makeImage().pixels(), expected), test.largestDifference);
    }
}

TEST(BitmapContext, SurvivesUnusableInput)
{
    auto context = makeContext(4, 4);
    // Such a matrix has no inverse. Handed to cairo, it would put the drawing context into an
    // error state that it does not leave.
    context->scale(0, 0);
    context->fillRect({ 0, 0, 4, 4 }); // a collapsed transform draws nothing
    EXPECT_EQ(context->pixelAt(0, 0), transparent);
    // The first context still has its collapsed transform, so the next inputs need one that can
    // draw.
    auto fresh = makeContext(4, 4);
    StrokeStyle bad;
    // A negative dash length is another error that cairo would hold on to, and so would stop later
    // drawing as well.
    bad.dashes = { -1, 2 };
    bad.lineWidth = NAN;
    fresh->setStrokeStyle(bad);
    fresh->strokeLine({ 0, 0 }, { NAN, 4 });
    fresh->setFillColor(Color::rgb(1, 0, 0));
    fresh->fillRect({ 0, 0, 4, 4 });
    EXPECT_EQ(fresh->pixelAt(0, 0), opaqueRed); // cairo is still usable
}

TEST(GraphicsContext, CurrentContextIsAPerThreadStack)
{
    // Tests run one after another on the same thread, so a context left current by another one
    // would spoil the null check below.
    GraphicsContext::resetCurrentStack();
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    auto a = makeContext();
    auto b = makeContext();
    {
        // Pushes its context when made and pops it at the end of the block, so nested blocks undo
        // themselves in reverse order.
        CurrentGraphicsContext outer(a.get());
        EXPECT_EQ(GraphicsContext::current(), a.get());
        {
            CurrentGraphicsContext inner(b.get());
            EXPECT_EQ(GraphicsContext::current(), b.get());
            // Starts as a real context, so that null afterwards can only have come from the other
            // thread.
            GraphicsContext* seenElsewhere = a.get();
            // join() returns only after the thread has stored its answer, so the read below needs
            // no lock.
            std::thread([&] { seenElsewhere = GraphicsContext::current(); }).join();
            EXPECT_EQ(seenElsewhere, nullptr);
        }
        EXPECT_EQ(GraphicsContext::current(), a.get());
    }
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    GraphicsContext::popCurrent(); // harmless on an empty stack
    // The depth is unsigned, so a pop that counted below zero would show as a huge number here.
    EXPECT_EQ(GraphicsContext::currentDepth(), 0u);
}

} // namespace

} // namespace GraphicsContextTests
