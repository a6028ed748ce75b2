#include "HVCoreScreenSaver/Drawing/HVRasterLayer.h"
#include "tests/Support/BitmapWords.h"

#include "HVCoreScreenSaver/Drawing/HVPixelOver.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/StrokeStyle.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace hv::HVRasterLayerTests {
namespace {

using Disc = HVRasterLayer::Disc;
using Curve = HVRasterLayer::Curve;
using Kind = platform::RecordedOperation::Kind;

// Small and large, opaque and translucent, overlapping, cut by the frame's
// edge, at whole and fractional positions.
const std::vector<Disc> sample {
    { { 20.5, 30.5 }, 1.1, platform::Color::rgb(0.9, 0.95, 1, 0.8) },
    { { 33.2, 12.7 }, 2.6, platform::Color::rgb(1, 1, 1, 1) },
    { { 60.3, 40.6 }, 4.9, platform::Color::rgb(0.2, 0.6, 1, 0.5) },
    { { 90, 45 }, 36, platform::Color::rgb(1, 0.2, 0.1, 0.7) },
    { { 100.4, 40.2 }, 30, platform::Color::rgb(0.1, 1, 0.3, 0.35) },
    { { 2, 70 }, 18, platform::Color::rgb(1, 1, 0, 1) },
};

// The light of a picture: its premultiplied colour, summed.
double lightOf(const std::vector<std::uint8_t>& pixels)
{
    double light = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        light += (pixels[i] + pixels[i + 1] + pixels[i + 2]) * (pixels[i + 3] / 255.0);
    return light;
}

std::vector<std::uint8_t> drawnWithPaths(const std::vector<Disc>& discs)
{
    auto bitmap = platform::BitmapContext::make(140, 80);
    for (const Disc& d : discs) {
        bitmap->setFillColor(d.color);
        bitmap->fillEllipse({ { d.centre.x - d.diameter / 2, d.centre.y - d.diameter / 2 }, { d.diameter, d.diameter } });
    }
    return bitmap->unpremultipliedRGBA();
}

std::vector<std::uint8_t> drawnWithLayer(const std::vector<Disc>& discs)
{
    auto bitmap = platform::BitmapContext::make(140, 80);
    HVRasterLayer raster;
    raster.fillDiscs(*bitmap, discs);
    return bitmap->unpremultipliedRGBA();
}

// The layer paints what filling each disc as a path paints, up to the
// rounding of edge coverage: the same total light, the same pixels inside.
TEST(HVRasterLayer, PaintsWhatFillingEachDiscPaints)
{
    const auto paths = drawnWithPaths(sample);
    const auto layer = drawnWithLayer(sample);
    ASSERT_EQ(paths.size(), layer.size());
    double pathLight = 0, layerLight = 0;
    int differing = 0;
    for (std::size_t i = 0; i < paths.size(); i += 4) {
        const double a = paths[i + 3] / 255.0, b = layer[i + 3] / 255.0;
        for (std::size_t k = 0; k < 3; ++k) {
            pathLight += paths[i + k] * a;
            layerLight += layer[i + k] * b;
            if (std::abs(paths[i + k] * a - layer[i + k] * b) > 48)
                ++differing;
        }
    }
    EXPECT_NEAR(layerLight / pathLight, 1.0, 0.03);
    // Only edge pixels may differ noticeably.
    EXPECT_LT(differing, 60);
    // A pixel well inside the opaque yellow disc is exactly yellow.
    const std::size_t inside = ((80 - 70) * 140 + 3) * 4;
    EXPECT_EQ(layer[inside], 255);
    EXPECT_EQ(layer[inside + 1], 255);
    EXPECT_EQ(layer[inside + 2], 0);
    EXPECT_EQ(layer[inside + 3], 255);
}

// A disc of 1.1 points lights about its own area, not the 3 × 3 pixels its
// edge ramp reaches.
TEST(HVRasterLayer, SmallDiscsKeepTheirArea)
{
    HVRasterLayer raster;
    auto bitmap = platform::BitmapContext::make(20, 20);
    raster.fillDiscs(*bitmap, { { { 10.3, 9.6 }, 1.1, platform::Color::white() } });
    double light = 0;
    const auto pixels = bitmap->unpremultipliedRGBA();
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        light += pixels[i + 3] / 255.0;
    EXPECT_NEAR(light, std::numbers::pi * 0.55 * 0.55, 0.05);
}

// The layer spans the discs' bounds and a point more, widened to whole
// pixels; of its tiles only those a disc touched are drawn, each in its place.
TEST(HVRasterLayer, DrawsOnlyTheTouchedTiles)
{
    platform::RecordingGraphicsContext context({ 400, 200 });
    HVRasterLayer raster;
    const std::vector<Disc> apart { { { 10, 10 }, 4, platform::Color::white() }, { { 300, 150 }, 4, platform::Color::white() } };
    raster.fillDiscs(context, apart);
    const auto images = context.operations(Kind::drawImage);
    ASSERT_EQ(images.size(), 2u);
    // Layer 7...303 by 7...153: the first tile holds the upper disc, the second the lower.
    EXPECT_EQ(images[0].rect, (platform::Rect { 263, 89, 64, 64 }));
    EXPECT_EQ(images[1].rect, (platform::Rect { 7, -39, 64, 64 }));
    for (const auto& image : images)
        EXPECT_EQ(image.imagePixelSize, (platform::Size { 64, 64 }));
    EXPECT_FALSE(raster.active());

    context.clear();
    raster.fillDiscs(context, {});
    EXPECT_TRUE(context.operations().empty());
}

TEST(HVRasterLayer, LayersFollowThePixelDensityWithinLimits)
{
    HVRasterLayer raster;
    ASSERT_TRUE(raster.begin({ 0, 0, 10.5, 20 }, 2));
    EXPECT_EQ(raster.pixelWidth(), 21);
    EXPECT_EQ(raster.pixelHeight(), 40);
    ASSERT_TRUE(raster.begin({ 0, 0, 10, 10 }, 100));
    EXPECT_EQ(raster.pixelWidth(), 40);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (platform::Rect refused : { platform::Rect { 0, 0, 9000, 10 }, platform::Rect { 0, 0, 1e300, 1e300 }, platform::Rect { nan, 0, 10, 10 },
             platform::Rect { 0, 0, std::numeric_limits<double>::infinity(), 10 } }) {
        EXPECT_FALSE(raster.begin(refused, 1)) << refused.width();
        EXPECT_FALSE(raster.active());
    }
}

// A layer keeps the bitmaps its tiles are drawn from between frames: frames
// of other shapes, at another pixel density, leave no trace in a later one.
TEST(HVRasterLayer, KeptTileBitmapsDrawEachFrameAsAFreshLayerDoes)
{
    auto frame = [](HVRasterLayer& raster, const std::vector<Disc>& discs, double scale) {
        auto bitmap = platform::BitmapContext::make(static_cast<int>(140 * scale), static_cast<int>(80 * scale), scale);
        // A clip off the pixel grid keeps the discs in the layer's tiles.
        bitmap->clipToRect({ 0.25, 0.25, 139.5, 79.5 });
        raster.fillDiscs(*bitmap, discs);
        return bitmap->unpremultipliedRGBA();
    };
    const std::vector<Disc> few(sample.begin(), sample.begin() + 2);
    HVRasterLayer kept;
    for (const auto& [discs, scale] : { std::pair { sample, 2.0 }, std::pair { few, 1.0 }, std::pair { sample, 1.0 }, std::pair { few, 2.0 } }) {
        HVRasterLayer fresh;
        EXPECT_EQ(frame(kept, discs, scale), frame(fresh, discs, scale)) << discs.size() << " at " << scale;
    }
}

// Discs over black at `scale` pixels a point and the context's `alpha`,
// after `prepare` (a clip, a transform) has set up the bitmap: straight
// into its pixels where fillDiscs can, or through a layer's tiles always.
std::vector<std::uint8_t> discsOverBlack(const std::vector<Disc>& discs, bool throughTiles, double scale = 1, double alpha = 1,
    const std::function<void(platform::BitmapContext&)>& prepare = {})
{
    auto bitmap = platform::BitmapContext::make(static_cast<int>(140 * scale), static_cast<int>(80 * scale), scale);
    bitmap->setFillColor(platform::Color::black());
    bitmap->fillRect(bitmap->bounds());
    if (prepare)
        prepare(*bitmap);
    bitmap->setAlpha(alpha);
    HVRasterLayer raster;
    if (!throughTiles) {
        raster.fillDiscs(*bitmap, discs);
    } else {
        // The layer fillDiscs spans: the discs' bounds and a point more.
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const Disc& d : discs) {
            x0 = std::min(x0, d.centre.x - d.diameter / 2 - 1);
            x1 = std::max(x1, d.centre.x + d.diameter / 2 + 1);
            y0 = std::min(y0, d.centre.y - d.diameter / 2 - 1);
            y1 = std::max(y1, d.centre.y + d.diameter / 2 + 1);
        }
        EXPECT_TRUE(raster.begin({ x0, y0, x1 - x0, y1 - y0 }, scale));
        for (const Disc& d : discs)
            raster.fillDisc(d.centre, d.diameter, d.color);
        raster.drawInto(*bitmap);
    }
    // Premultiplied bytes in memory order, row after row.
    const auto pixels = bitmap->premultipliedPixels();
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint8_t*>(pixels.row(y));
        bytes.insert(bytes.end(), row, row + std::ptrdiff_t(pixels.width) * 4);
    }
    return bytes;
}

// The sample and a crowd of small translucent discs over each other, as a
// ball of points of light draws them.
std::vector<Disc> crowdOfDiscs()
{
    std::vector<Disc> discs = sample;
    for (int i = 0; i < 400; ++i) {
        const double t = i * 0.618034;
        discs.push_back({ { 70 + 45 * std::sin(t * 2.1), 40 + 30 * std::cos(t * 1.3) }, 1.1 + std::fmod(t, 2.5),
            platform::Color::rgb(0.8 + 0.2 * std::fmod(t, 1), 0.9, 1, 0.15 + 0.8 * std::fmod(t * 3, 1)) });
    }
    return discs;
}

// Straight into the frame, discs are laid one by one with the frame's own
// rounding instead of gathered in a transparent layer and then laid over it:
// every byte within 3 of the layer's picture, and the same light. Under a
// context alpha each disc is laid at that alpha, as a path would be, where
// the layer laid them all at once: compared on discs apart.
TEST(HVRasterLayer, DiscsDrawnStraightIntoPixelsMatchTheLayer)
{
    const std::vector<Disc> crowd = crowdOfDiscs();
    const std::vector<Disc> apart(sample.begin(), sample.begin() + 3);
    const std::vector<std::tuple<const std::vector<Disc>*, double, double>> cases {
        { &crowd, 1.0, 1.0 }, { &crowd, 2.0, 1.0 }, { &apart, 1.0, 0.6 }, { &apart, 2.0, 0.35 } };
    for (const auto& [discs, scale, alpha] : cases) {
        const auto direct = discsOverBlack(*discs, false, scale, alpha);
        const auto tiles = discsOverBlack(*discs, true, scale, alpha);
        ASSERT_EQ(direct.size(), tiles.size());
        int largest = 0;
        double directLight = 0, tileLight = 0;
        for (std::size_t i = 0; i < direct.size(); ++i) {
            largest = std::max(largest, std::abs(int(direct[i]) - int(tiles[i])));
            directLight += direct[i];
            tileLight += tiles[i];
        }
        EXPECT_LE(largest, 3) << discs->size() << " discs at " << scale << ", alpha " << alpha;
        EXPECT_NEAR(directLight / tileLight, 1.0, 0.002) << discs->size() << " discs at " << scale << ", alpha " << alpha;
    }
}

// Straight drawing keeps to a clip of whole pixels; under a clip or a
// transform it cannot follow, the discs go through the layer as before; a
// disc that is not finite leaves the others as they are.
TEST(HVRasterLayer, DiscsKeepToTheClipOrGoThroughTheLayer)
{
    const auto whole = discsOverBlack(sample, false);
    const auto clipped = discsOverBlack(sample, false, 1, 1, [](platform::BitmapContext& b) { b.clipToRect({ 30, 20, 60, 40 }); });
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 140; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 140 + x) * 4;
            const bool inside = x >= 30 && x < 90 && y >= 20 && y < 60; // rows counted from the top
            for (std::size_t k = 0; k < 4; ++k)
                ASSERT_EQ(clipped[i + k], inside ? whole[i + k] : (k == 3 ? 255 : 0)) << x << ", " << y;
        }
    }

    const std::vector<std::function<void(platform::BitmapContext&)>> unfollowed {
        [](platform::BitmapContext& b) { b.clipToPath(platform::Path::oval({ 20, 10, 100, 60 })); },
        [](platform::BitmapContext& b) { b.clipToRect({ 30.5, 20, 60, 40 }); },
        [](platform::BitmapContext& b) { b.rotate(0.2); },
    };
    for (std::size_t k = 0; k < unfollowed.size(); ++k)
        EXPECT_EQ(discsOverBlack(sample, false, 1, 1, unfollowed[k]), discsOverBlack(sample, true, 1, 1, unfollowed[k])) << k;

    std::vector<Disc> spoilt = sample;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    spoilt.insert(spoilt.begin() + 2, { { nan, 5 }, 3, platform::Color::white() });
    spoilt.push_back({ { 50, 40 }, std::numeric_limits<double>::infinity(), platform::Color::white() });
    EXPECT_EQ(discsOverBlack(spoilt, false), whole);
}

// Thin and wide, translucent curves over each other, a loop and one cut by
// the frame's edge.
const std::vector<Curve> curves {
    { { platform::Point { 5, 5 }, { 60, 90 }, { 90, -20 }, { 135, 70 } }, platform::Color::rgb(1, 0.3, 0.2, 0.9) },
    { { platform::Point { 10, 70 }, { 140, 70 }, { 0, 0 }, { 130, 10 } }, platform::Color::rgb(0.2, 1, 0.4, 0.5) },
    { { platform::Point { -30, 40 }, { 40, 40 }, { 80, 45 }, { 120, 41 } }, platform::Color::rgb(0.3, 0.5, 1, 1) },
};

std::vector<std::uint8_t> strokedWith(double width, bool layer)
{
    auto bitmap = platform::BitmapContext::make(140, 80);
    if (layer) {
        HVRasterLayer raster;
        raster.strokeCurves(*bitmap, curves, width);
        return bitmap->unpremultipliedRGBA();
    }
    platform::StrokeStyle style;
    style.lineWidth = width;
    bitmap->setStrokeStyle(style);
    for (const Curve& c : curves) {
        platform::Path path;
        path.moveTo(c.points[0]);
        path.curveTo(c.points[1], c.points[2], c.points[3]);
        bitmap->setStrokeColor(c.color);
        bitmap->strokePath(path);
    }
    return bitmap->unpremultipliedRGBA();
}

// The layer strokes what stroking each curve as a path strokes, up to edge
// rounding: the same light, and the same pixels on the lines.
TEST(HVRasterLayer, StrokesWhatStrokingEachCurvePaints)
{
    for (double width : { 0.6, 2.0, 5.0 }) {
        SCOPED_TRACE(width);
        const auto paths = strokedWith(width, false);
        const auto layer = strokedWith(width, true);
        EXPECT_NEAR(lightOf(layer) / lightOf(paths), 1.0, 0.06);
        int differing = 0;
        for (std::size_t i = 0; i < paths.size(); i += 4) {
            for (std::size_t k = 0; k < 3; ++k)
                differing += std::abs(paths[i + k] * paths[i + 3] / 255.0 - layer[i + k] * layer[i + 3] / 255.0) > 64;
        }
        EXPECT_LT(differing, 40);
    }
}

// A wide line ends square at its end point: the pixel it enters three
// tenths of the way is covered three tenths, as by a path.
TEST(HVRasterLayer, ButtEndsStopWithinTheirPixel)
{
    auto bitmap = platform::BitmapContext::make(60, 40);
    HVRasterLayer raster;
    const Curve straight { { platform::Point { 10.7, 20 }, { 20, 20 }, { 30, 20 }, { 50.3, 20 } }, platform::Color::white() };
    raster.strokeCurves(*bitmap, { straight }, 6);
    const int row = 40 - 20; // the row just above the line's axis, well inside it
    EXPECT_NEAR(bitmap->pixelAt(10, row).a, 0.3 * 255, 8);
    EXPECT_EQ(bitmap->pixelAt(9, row).a, 0);
    EXPECT_EQ(bitmap->pixelAt(30, row).a, 255);
    EXPECT_NEAR(bitmap->pixelAt(50, row).a, 0.3 * 255, 8);
    EXPECT_EQ(bitmap->pixelAt(51, row).a, 0);
}

// Bounds too large for a layer (for curves, larger than 4096 × 4096
// pixels): every shape becomes a path of its own, in order, and the
// context's state is left as it was.
TEST(HVRasterLayer, HugeBoundsFallBackToOnePathPerDisc)
{
    platform::RecordingGraphicsContext context({ 200, 100 });
    HVRasterLayer raster;
    const std::vector<Disc> far { { { 0, 0 }, 2, platform::Color::white() }, { { 1e9, 5 }, 3, platform::Color::rgb(1, 0, 0) } };
    raster.fillDiscs(context, far);
    const auto ellipses = context.operations(Kind::fillEllipse);
    ASSERT_EQ(ellipses.size(), 2u);
    EXPECT_EQ(ellipses[1].rect, (platform::Rect { 1e9 - 1.5, 3.5, 3, 3 }));
    EXPECT_EQ(ellipses[1].fillColor, platform::Color::rgb(1, 0, 0));
    EXPECT_EQ(context.fillColor(), platform::Color::black());
    EXPECT_EQ(context.saveDepth(), 0u);

    context.clear();
    const std::vector<Curve> wide { { { platform::Point { 0, 0 }, { 5000, 0 }, { 0, 5000 }, { 5000, 5000 } }, platform::Color::white() } };
    raster.strokeCurves(context, wide, 3);
    const auto strokes = context.operations(Kind::strokePath);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].lineWidth(), 3);
    EXPECT_EQ(strokes[0].path.elements().size(), 2u);
    EXPECT_EQ(context.lineWidth(), platform::StrokeStyle().lineWidth);
}


using Polyline = HVRasterLayer::Polyline;

// Closed outlines with sharp and blunt corners and an open run, crossing
// each other and the frame's edge, opaque and translucent.
const std::vector<Polyline> polylines {
    { { { 8, 6 }, { 130, 20 }, { 70, 74 } }, platform::Color::rgb(1, 0.3, 0.2, 0.35), true },
    { { { 20, 60 }, { 125, 66 }, { 110, 8 }, { 35, 15 }, { 60, 50 } }, platform::Color::rgb(0.2, 1, 0.4, 0.8), true },
    { { { -20, 30 }, { 50, 33.5 }, { 90, 70.2 }, { 150, 71 } }, platform::Color::rgb(0.3, 0.5, 1, 1), false },
};

// The polylines drawn over black at `scale` pixels a point, through the
// layer or each as a path, within `clip` when one is given.
std::vector<std::uint8_t> polylinesDrawn(double width, bool layer, double scale = 1, const platform::Path* clip = nullptr)
{
    auto bitmap = platform::BitmapContext::make(static_cast<int>(140 * scale), static_cast<int>(80 * scale), scale);
    bitmap->setFillColor(platform::Color::black());
    bitmap->fillRect(bitmap->bounds());
    if (clip)
        bitmap->clipToPath(*clip);
    if (layer) {
        HVRasterLayer raster;
        raster.strokePolylines(*bitmap, polylines, width);
        return bitmap->unpremultipliedRGBA();
    }
    platform::StrokeStyle style;
    style.lineWidth = width;
    bitmap->setStrokeStyle(style);
    for (const Polyline& line : polylines) {
        bitmap->setStrokeColor(line.color);
        bitmap->strokePath(HVRasterLayer::path(line));
    }
    return bitmap->unpremultipliedRGBA();
}

// Pixels of two pictures over black whose colour differs by more than
// `apart` (a quarter of the range unless given) in some channel.
int farApart(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int apart = 64)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        bool far = false;
        for (std::size_t k = 0; k < 3; ++k)
            far = far || std::abs(int(a[i + k]) - int(b[i + k])) > apart;
        count += far;
    }
    return count;
}

// Straight into the bitmap the layer paints what the drawing system paints
// for each polyline as a path, up to edge rounding and the tips of mitred
// corners: the same light, and the same pixels on the lines.
TEST(HVRasterLayer, StrokesPolylinesAsStrokingEachAsAPathPaints)
{
    const struct {
        double width;
        double scale;
        int farPixels; // mitred tips a round join leaves out, at most
    } cases[] = { { 0.5, 1, 8 }, { 1.8, 1, 12 }, { 1.8, 2, 40 }, { 5, 1, 70 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " at " << c.scale);
        const auto paths = polylinesDrawn(c.width, false, c.scale);
        const auto layer = polylinesDrawn(c.width, true, c.scale);
        EXPECT_NEAR(lightOf(layer) / lightOf(paths), 1.0, 0.05);
        EXPECT_LE(farApart(paths, layer), c.farPixels);
    }
}

// A clip of whole pixels keeps the drawing inside it; any other clip, and a
// context that keeps no pixels, get each polyline as a path of its own, as
// before, and the context's state back.
TEST(HVRasterLayer, PolylinesKeepToTheClipOrBecomePaths)
{
    const platform::Path box = platform::Path::rect({ 30, 20, 60, 40 });
    const auto clipped = polylinesDrawn(1.8, true, 1, &box);
    const auto whole = polylinesDrawn(1.8, true);
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 140; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 140 + x) * 4;
            const bool inside = x >= 30 && x < 90 && y >= 20 && y < 60; // rows counted from the top
            const std::uint8_t expected = inside ? whole[i + 1] : 0;
            ASSERT_EQ(clipped[i + 1], expected) << x << ", " << y;
        }
    }

    const platform::Path round = platform::Path::oval({ 20, 10, 100, 60 });
    EXPECT_EQ(polylinesDrawn(1.8, true, 1, &round), polylinesDrawn(1.8, false, 1, &round));

    // Points that pass the largest double once scaled to pixels, and widths
    // that are not numbers, leave the drawing to the drawing system.
    auto bitmap = platform::BitmapContext::make(40, 40, 2);
    HVRasterLayer raster;
    const double largest = std::numeric_limits<double>::max();
    raster.strokePolylines(*bitmap, { { { { 5, 5 }, { largest, 10 }, { 10, -largest } }, platform::Color::white(), true } }, 1);
    raster.strokePolylines(*bitmap, polylines, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(raster.active());

    platform::RecordingGraphicsContext context({ 140, 80 });
    raster.strokePolylines(context, polylines, 1.8);
    const auto strokes = context.operations(Kind::strokePath);
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_EQ(strokes[1].strokeColor, polylines[1].color);
    EXPECT_EQ(strokes[1].lineWidth(), 1.8);
    EXPECT_EQ(strokes[1].path.elements().size(), 6u); // a move, four lines, the close
    EXPECT_EQ(strokes[2].path.elements().size(), 4u);
    EXPECT_EQ(context.saveDepth(), 0u);
    EXPECT_EQ(context.lineWidth(), platform::StrokeStyle().lineWidth);
}

// Shapes drawn within an area changed at once add nothing to what the frame
// changed: one rectangle, however many of them overlap. The call itself
// changes no pixel, and a context that is not a bitmap records nothing.
TEST(HVRasterLayer, AnAreaChangedAtOnceHoldsTheShapesDrawnWithinIt)
{
    auto bitmap = platform::BitmapContext::make(200, 100);
    platform::CurrentGraphicsContext current(bitmap.get());
    bitmap->setFillColor(platform::Color::rgb(0.2, 0.4, 0.6, 1));
    bitmap->fillRect(bitmap->bounds());
    const auto before = bitmap->unpremultipliedRGBA();
    const platform::DamageMark mark = bitmap->damageMark();
    HVRasterLayer::changeAtOnce(*bitmap, { 20, 10, 120.5, 60 });
    EXPECT_EQ(bitmap->unpremultipliedRGBA(), before);
    bitmap->setFillColor(platform::Color::rgb(1, 0, 0, 0.5));
    for (int i = 0; i < 12; ++i)
        bitmap->fillRect({ 25.0 + 7 * i, 15, 30, 40 });
    const platform::DamageRegion changed = bitmap->damageSince(mark);
    ASSERT_EQ(changed.rects().size(), 1u);
    // Device rows run top down: y 10...70 is rows 30...90, with the edge pixels' margin.
    EXPECT_EQ(changed.rects().front(), (platform::PixelRect { 19, 29, 142, 91 }));

    platform::RecordingGraphicsContext recording({ 200, 100 });
    HVRasterLayer::changeAtOnce(recording, { 20, 10, 120, 60 });
    EXPECT_TRUE(recording.operations().empty());
}

using Polygon = HVRasterLayer::Polygon;

// A convex and a concave shape, a crossed quadrilateral (a bow tie), a
// translucent triangle over them and one cut by the frame's edge, with and
// without outlines; at fractional positions and nearly flat edges.
const std::vector<Polygon> polygons {
    { { { 10.3, 8.6 }, { 60.7, 12.2 }, { 52.1, 50.4 }, { 14.8, 41.9 } }, platform::Color::rgb(0.2, 0.7, 0.3), platform::Color::grey(0.9, 0.17) },
    { { { 70, 10 }, { 130.5, 14 }, { 100.2, 30.3 }, { 128, 70 }, { 72.6, 66.1 } }, platform::Color::rgb(0.9, 0.8, 0.2), platform::Color::clear() },
    { { { 20, 55 }, { 60, 75.5 }, { 60, 55.2 }, { 20, 76 } }, platform::Color::rgb(0.3, 0.4, 1), platform::Color::white(0.5) },
    { { { 30, 20 }, { 110, 26.5 }, { 65, 64 } }, platform::Color::rgb(1, 0.2, 0.3, 0.45), platform::Color::clear() },
    { { { -15, 2 }, { 40, -6 }, { 25, 30.7 } }, platform::Color::rgb(0.6, 0.2, 1), platform::Color::grey(0.9, 0.17) },
};

// The polygons drawn over black at `scale` pixels a point, through the
// layer or each filled and stroked as a path.
std::vector<std::uint8_t> polygonsDrawn(double outlineWidth, bool layer, double scale = 1)
{
    auto bitmap = platform::BitmapContext::make(static_cast<int>(140 * scale), static_cast<int>(80 * scale), scale);
    bitmap->setFillColor(platform::Color::black());
    bitmap->fillRect(bitmap->bounds());
    if (layer) {
        HVRasterLayer raster;
        raster.fillPolygons(*bitmap, polygons, outlineWidth);
        return bitmap->unpremultipliedRGBA();
    }
    platform::StrokeStyle style;
    style.lineWidth = outlineWidth;
    bitmap->setStrokeStyle(style);
    for (const Polygon& polygon : polygons) {
        const platform::Path edge = HVRasterLayer::path({ polygon.points, polygon.outline, true });
        bitmap->setFillColor(*polygon.fill);
        bitmap->fillPath(edge);
        if (outlineWidth > 0 && polygon.outline.alpha() > 0) {
            bitmap->setStrokeColor(polygon.outline);
            bitmap->strokePath(edge);
        }
    }
    return bitmap->unpremultipliedRGBA();
}

// Filled straight into the bitmap, a polygon covers each pixel by the share
// of its area inside, where the drawing system samples fifteen rows a
// pixel: against filling each as a path the picture keeps its light, and no
// channel moves more than a sixteenth of the range but in the pixel where
// the bow tie's halves cross. Outlined, a few pixels more at the corners,
// where a round join leaves out a mitred tip.
TEST(HVRasterLayer, FillsPolygonsAsFillingEachAsAPathPaints)
{
    const struct {
        double outlineWidth;
        double scale;
        int apart;     // pixels a sixteenth of the range apart, at most
        int farPixels; // pixels a quarter of the range apart, at most
    } cases[] = { { 0, 1, 1, 0 }, { 0, 2, 1, 0 }, { 1.1, 1, 8, 2 }, { 1.1, 2, 8, 4 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.outlineWidth << " at " << c.scale);
        const auto paths = polygonsDrawn(c.outlineWidth, false, c.scale);
        const auto layer = polygonsDrawn(c.outlineWidth, true, c.scale);
        EXPECT_NEAR(lightOf(layer) / lightOf(paths), 1.0, 0.005);
        EXPECT_LE(farApart(paths, layer, 16), c.apart);
        EXPECT_LE(farApart(paths, layer), c.farPixels);
    }
}

// A context that keeps no pixels gets each polygon filled, then stroked
// when it has an outline, as a closed path, and its state back; so does a
// bitmap whose clip is not a rectangle of whole pixels.
TEST(HVRasterLayer, PolygonsBecomePathsWhereThePixelsAreNotHandedOut)
{
    platform::RecordingGraphicsContext context({ 140, 80 });
    HVRasterLayer raster;
    raster.fillPolygons(context, polygons, 1.5);
    const auto& operations = context.operations();
    ASSERT_EQ(operations.size(), 8u);
    EXPECT_EQ(operations[0].kind, Kind::fillPath);
    EXPECT_EQ(operations[0].fillColor, *polygons[0].fill);
    EXPECT_EQ(operations[0].path.elements().size(), 5u); // a move, three lines, the close
    EXPECT_EQ(operations[1].kind, Kind::strokePath);
    EXPECT_EQ(operations[1].strokeColor, polygons[0].outline);
    EXPECT_EQ(operations[1].lineWidth(), 1.5);
    EXPECT_EQ(operations[2].kind, Kind::fillPath); // the second has no outline
    EXPECT_EQ(operations[3].kind, Kind::fillPath);
    EXPECT_EQ(operations[4].kind, Kind::strokePath);
    EXPECT_EQ(context.saveDepth(), 0u);
    EXPECT_EQ(context.lineWidth(), platform::StrokeStyle().lineWidth);

    auto clippedPicture = [](bool layer) {
        auto bitmap = platform::BitmapContext::make(140, 80);
        bitmap->clipToPath(platform::Path::oval({ 20, 10, 100, 60 }));
        if (layer) {
            HVRasterLayer raster;
            raster.fillPolygons(*bitmap, polygons, 1.1);
        } else {
            for (const Polygon& polygon : polygons) {
                const platform::Path edge = HVRasterLayer::path({ polygon.points, polygon.outline, true });
                bitmap->setFillColor(*polygon.fill);
                bitmap->fillPath(edge);
                if (polygon.outline.alpha() > 0) {
                    platform::StrokeStyle style;
                    style.lineWidth = 1.1;
                    bitmap->setStrokeStyle(style);
                    bitmap->setStrokeColor(polygon.outline);
                    bitmap->strokePath(edge);
                }
            }
        }
        return bitmap->unpremultipliedRGBA();
    };
    EXPECT_EQ(clippedPicture(true), clippedPicture(false));
}

// A clip of whole pixels keeps the filling inside it; points far beyond the
// frame, where rounding loses whole pixels, still fill only the frame.
TEST(HVRasterLayer, PolygonsKeepToTheClipAndTheFrame)
{
    auto picture = [](const platform::Path* clip, const std::vector<Polygon>& shapes) {
        auto bitmap = platform::BitmapContext::make(140, 80);
        if (clip)
            bitmap->clipToPath(*clip);
        HVRasterLayer raster;
        raster.fillPolygons(*bitmap, shapes, 1.1);
        return bitmap->unpremultipliedRGBA();
    };
    const platform::Path box = platform::Path::rect({ 30, 20, 60, 40 });
    const auto clipped = picture(&box, polygons);
    const auto whole = picture(nullptr, polygons);
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 140; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 140 + x) * 4;
            const bool inside = x >= 30 && x < 90 && y >= 20 && y < 60; // rows counted from the top
            ASSERT_EQ(clipped[i + 3], inside ? whole[i + 3] : 0) << x << ", " << y;
        }
    }

    // A triangle with corners 1e300 points out covers the whole frame.
    const double far = 1e300;
    const auto covered = picture(nullptr, { { { { -far, -far }, { far, -far }, { 0, far } }, platform::Color::white(), platform::Color::clear() } });
    for (std::size_t i = 3; i < covered.size(); i += 4)
        ASSERT_EQ(covered[i], 255) << i / 4;
}

// A clip of whole pixels cutting through the shapes anywhere gives inside
// it exactly the bytes the whole drawing gives, and leaves the rest alone: a
// frame that keeps its last picture can draw a piece of it again, cut to that
// piece, and match a fresh frame.
TEST(HVRasterLayer, APieceDrawnAgainUnderAClipMatchesTheWholeDrawing)
{
    const struct {
        double scale;
        platform::Rect clip; // points, whole pixels at the scale
    } cases[] = {
        { 1, { 30, 20, 60, 40 } }, { 1, { 0, 0, 17, 80 } }, { 1, { 55, 47, 3, 2 } }, { 1, { 101, 0, 39, 13 } },
        { 2, { 12.5, 30, 40, 21.5 } }, { 2, { 70, 5.5, 0.5, 60 } },
    };
    auto picture = [](double scale, const platform::Rect* clip) {
        auto bitmap = platform::BitmapContext::make(static_cast<int>(140 * scale), static_cast<int>(80 * scale), scale);
        if (clip)
            bitmap->clipToRect(*clip);
        HVRasterLayer raster;
        raster.fillPolygons(*bitmap, polygons, 1.1);
        return bitmap->unpremultipliedRGBA();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clip.minX() << ", " << c.clip.minY() << " at " << c.scale);
        const auto whole = picture(c.scale, nullptr);
        const auto piece = picture(c.scale, &c.clip);
        const int width = static_cast<int>(140 * c.scale);
        const int height = static_cast<int>(80 * c.scale);
        // Rows counted from the top; the clip in points counts from the bottom.
        const double left = c.clip.minX() * c.scale, right = c.clip.maxX() * c.scale;
        const double top = height - c.clip.maxY() * c.scale, bottom = height - c.clip.minY() * c.scale;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto i = static_cast<std::ptrdiff_t>(y * width + x) * 4;
                const bool inside = x >= left && x < right && y >= top && y < bottom;
                const std::vector<std::uint8_t> expected = inside ? std::vector<std::uint8_t>(whole.begin() + i, whole.begin() + i + 4)
                                                                  : std::vector<std::uint8_t> { 0, 0, 0, 0 };
                ASSERT_EQ(std::vector<std::uint8_t>(piece.begin() + i, piece.begin() + i + 4), expected) << x << ", " << y;
            }
        }
    }
}

// A backdrop whose every pixel differs from its neighbours, premultiplied.
void paintMottledBackdrop(platform::BitmapContext& bitmap)
{
    bitmap.writePremultipliedPixels([](const platform::BitmapContext::WritablePixels& pixels) {
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                const auto a = static_cast<std::uint32_t>(40 + (x * 37 + y * 11) % 216);
                pixels.row(y)[x] = (a << 24) | ((x * 53 % (a + 1)) << 16) | (((x + y) * 29 % (a + 1)) << 8) | (y * 17 % (a + 1));
            }
        }
    });
}

std::vector<std::vector<std::uint32_t>> premultipliedRows(const platform::BitmapContext& bitmap)
{
    const auto pixels = bitmap.premultipliedPixels();
    std::vector<std::vector<std::uint32_t>> words;
    for (int y = 0; y < pixels.height; ++y)
        words.emplace_back(pixels.row(y), pixels.row(y) + pixels.width);
    return words;
}

// `shape` filled over what `bitmap` holds, through the layer (laying with
// `registers`) or as a path.
void fillShapeOver(platform::BitmapContext& bitmap, const Polygon& shape, bool layer,
    HVRasterLayer::Registers registers = HVRasterLayer::Registers::widest)
{
    if (layer) {
        HVRasterLayer raster(registers);
        raster.fillPolygons(bitmap, { shape }, 0);
        return;
    }
    bitmap.setFillColor(*shape.fill);
    bitmap.fillPath(HVRasterLayer::path({ shape.points, shape.outline, true }));
}

// A translucent inside is laid many pixels at a time. Over a background
// that changes from row to row (but not along a row), it gets the very bytes
// the drawing system lays, and every pixel of a run gets the bytes its last
// pixel, laid on its own, gets.
TEST(HVRasterLayer, TranslucentInsidesLayEveryPixelAlike)
{
    constexpr int rows = 72;
    for (const int width : { 1, 3, 4, 5, 7, 8, 9, 61 }) {
        SCOPED_TRACE(width);
        const Polygon band { { { 2, 1 }, { 2.0 + width, 1 }, { 2.0 + width, rows - 1.0 }, { 2, rows - 1.0 } },
            platform::Color::rgb(0.9, 0.35, 0.6, 0.45), platform::Color::clear() };
        auto picture = [&](bool layer) {
            auto bitmap = platform::BitmapContext::make(70, rows);
            bitmap->writePremultipliedPixels([](const platform::BitmapContext::WritablePixels& pixels) {
                for (int y = 0; y < pixels.height; ++y) {
                    const auto a = static_cast<std::uint32_t>(60 + y * 193 % 196);
                    std::fill(pixels.row(y), pixels.row(y) + pixels.width, (a << 24) | ((a * 7 / 8) << 16) | ((y * 13 % (a + 1)) << 8) | (y * 29 % (a + 1)));
                }
            });
            fillShapeOver(*bitmap, band, layer);
            return premultipliedRows(*bitmap);
        };
        const auto layer = picture(true);
        const auto paths = picture(false);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < 70; ++x)
                ASSERT_EQ(layer[y][x], paths[y][x]) << x << ", " << y;
            // Rows counted from the top: the band covers rows 1 to rows - 2 whole.
            if (y >= 1 && y < rows - 1) {
                for (int x = 2; x < 2 + width; ++x)
                    ASSERT_EQ(layer[y][x], layer[y][1 + width]) << x << ", " << y;
            }
        }
    }
}

// Laid many pixels at a time, a translucent inside keeps each pixel's own
// backdrop: over pixels that all differ it gets the very bytes the drawing
// system lays, at lengths that take whole blocks of eight and four and the
// pixels left over, from several starting columns, with registers of
// either kind.
TEST(HVRasterLayer, TranslucentInsidesKeepEachPixelInItsPlace)
{
    constexpr int rows = 12;
    for (const auto registers : { HVRasterLayer::Registers::widest, HVRasterLayer::Registers::narrower }) {
        for (const int left : { 1, 2, 5 }) {
            for (const int width : { 8, 9, 12, 15, 16, 17, 23, 40 }) {
                SCOPED_TRACE(::testing::Message() << left << " + " << width
                                                  << (registers == HVRasterLayer::Registers::widest ? ", widest registers" : ", narrower registers"));
                const Polygon band { { { double(left), 1 }, { double(left + width), 1 }, { double(left + width), rows - 1.0 }, { double(left), rows - 1.0 } },
                    platform::Color::rgb(0.3, 0.85, 0.5, 0.6), platform::Color::clear() };
                auto picture = [&](bool layer) {
                    auto bitmap = platform::BitmapContext::make(50, rows);
                    paintMottledBackdrop(*bitmap);
                    fillShapeOver(*bitmap, band, layer, registers);
                    return premultipliedRows(*bitmap);
                };
                EXPECT_EQ(picture(true), picture(false));
            }
        }
    }
}

// The area of the convex polygon `shape` (device pixels) inside the pixel
// at `column`, `row`.
double areaInsidePixel(const std::vector<platform::Point>& shape, int column, int row)
{
    std::vector<platform::Point> cut = shape;
    // Each side of the pixel in turn keeps the part of the polygon on its inner side.
    const std::array<std::function<double(platform::Point)>, 4> inside {
        [column](platform::Point p) { return p.x - column; },
        [column](platform::Point p) { return column + 1 - p.x; },
        [row](platform::Point p) { return p.y - row; },
        [row](platform::Point p) { return row + 1 - p.y; },
    };
    for (const auto& side : inside) {
        std::vector<platform::Point> kept;
        for (std::size_t i = 0; i < cut.size(); ++i) {
            const platform::Point a = cut[i];
            const platform::Point b = cut[(i + 1) % cut.size()];
            const double da = side(a), db = side(b);
            if (da >= 0)
                kept.push_back(a);
            if ((da >= 0) != (db >= 0)) {
                const double t = da / (da - db);
                kept.push_back({ a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t });
            }
        }
        cut = std::move(kept);
    }
    double twice = 0;
    for (std::size_t i = 0; i < cut.size(); ++i)
        twice += cut[i].x * cut[(i + 1) % cut.size()].y - cut[(i + 1) % cut.size()].x * cut[i].y;
    return std::fabs(twice) / 2;
}

// Along its sides a polygon covers each pixel by the share of the pixel's
// area inside it, laid over that pixel's own backdrop: within a level (a
// 255th) of the exact share for steep and shallow sides, a sliver, and a
// clip cutting through the sides, where nothing outside the clip changes.
TEST(HVRasterLayer, SidesCoverEachPixelByItsShareInside)
{
    constexpr int width = 90, height = 40;
    const struct {
        const char* name;
        std::vector<platform::Point> corners; // device pixels, rows from the top
        std::optional<platform::PixelRect> clip;
    } cases[] = {
        { "shallow", { { 1.3, 3.2 }, { 88.6, 11.7 }, { 20.4, 37.9 } }, std::nullopt },
        { "steep", { { 40.2, 0.6 }, { 47.9, 39.1 }, { 35.5, 38.4 } }, std::nullopt },
        { "sliver", { { 2.5, 20.1 }, { 87.2, 22.6 }, { 86.9, 23.4 } }, std::nullopt },
        { "clipped", { { 1.3, 3.2 }, { 88.6, 11.7 }, { 20.4, 37.9 } }, platform::PixelRect { 13, 5, 61, 30 } },
    };
    const platform::Color color = platform::Color::rgb(0.95, 0.4, 0.2, 0.7);
    const std::uint32_t source = HVRasterLayer::fillWord(color);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = platform::BitmapContext::make(width, height);
        paintMottledBackdrop(*bitmap);
        const auto backdrop = premultipliedRows(*bitmap);
        if (c.clip)
            bitmap->clipToRect({ double(c.clip->left), double(height - c.clip->bottom), double(c.clip->width()), double(c.clip->height()) });
        Polygon shape { {}, color, platform::Color::clear() };
        for (const platform::Point p : c.corners)
            shape.points.push_back({ p.x, height - p.y }); // the bitmap's points count from the bottom
        fillShapeOver(*bitmap, shape, true);
        const auto drawn = premultipliedRows(*bitmap);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool laid = !c.clip || (x >= c.clip->left && x < c.clip->right && y >= c.clip->top && y < c.clip->bottom);
                const double share = laid ? areaInsidePixel(c.corners, x, y) : 0;
                const auto level = static_cast<int>(std::lround(255 * std::clamp(share, 0.0, 1.0)));
                bool near = false;
                for (int l = std::max(level - 1, 0); l <= std::min(level + 1, 255); ++l) {
                    std::uint32_t expected = backdrop[y][x];
                    layPixelWordOver(expected, source, static_cast<std::uint32_t>(l));
                    near = near || drawn[y][x] == expected;
                }
                ASSERT_TRUE(near) << x << ", " << y << ": share " << share << std::hex << ", got " << drawn[y][x] << " over " << backdrop[y][x];
            }
        }
    }
}

} // namespace
} // namespace hv::HVRasterLayerTests

namespace hv::HVRasterLayerTests {
namespace {

// Stroke lines over a backdrop of many colours, some half transparent:
// crossing themselves and each other, with corners sharp and blunt, a
// repeated point, edges exactly level and upright, ends outside the frame
// and one line too short to pay for its own table of source words.
const std::vector<HVRasterLayer::Polyline> strokeMix {
    { { { 20, 15 }, { 140, 80 }, { 30, 85 }, { 120, 10 }, { 80, 95 } }, platform::Color::rgb(1, 0.4, 0.1, 0.6), true },
    { { { 10, 50 }, { 40, 52 }, { 40, 52 }, { 70, 20 }, { 71, 21 }, { 150, 30 }, { 100, 70 }, { 60, 60.5 }, { 12, 90 } },
        platform::Color::rgb(0.2, 0.9, 0.5, 1), true },
    { { { 5, 5 }, { 90, 40 }, { 6, 9 }, { 150, 95 } }, platform::Color::rgb(0.3, 0.3, 1, 0.3), false },
    { { { 15, 30 }, { 145, 30 }, { 145, 70.5 }, { 15.5, 70.5 } }, platform::Color::rgb(1, 1, 0.2, 0.8), true },
    { { { -30, 40 }, { 60, -20 }, { 200, 60 }, { 80, 130 } }, platform::Color::rgb(0.9, 0.1, 0.9, 0.5), false },
    { { { 100.3, 60.2 }, { 103.1, 62.7 } }, platform::Color::rgb(0.5, 1, 1, 0.9), false },
};

// A 160 × 100 point bitmap at `scale` holding the backdrop.
std::unique_ptr<platform::BitmapContext> strokeBackdrop(double scale)
{
    const int w = static_cast<int>(160 * scale), h = static_cast<int>(100 * scale);
    auto bitmap = platform::BitmapContext::make(w, h, scale);
    std::vector<std::uint32_t> words(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t a = (x / 16 + y / 16) % 3 == 0 ? 128 : 255;
            const std::uint32_t r = static_cast<std::uint32_t>(x * 7 % 256) * a / 255, g = static_cast<std::uint32_t>(y * 5 % 256) * a / 255,
                                b = static_cast<std::uint32_t>((x + y) * 3 % 256) * a / 255;
            words[static_cast<std::size_t>(y * w + x)] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    bitmap->replacePremultipliedPixels(words.data(), words.size() * 4, static_cast<std::size_t>(w) * 4);
    return bitmap;
}

// FNV-1a of a bitmap's premultiplied words, byte by byte.
std::uint64_t strokePictureHash(const platform::BitmapContext& bitmap)
{
    const auto pixels = bitmap.premultipliedPixels();
    std::uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            for (int k = 0; k < 4; ++k) {
                hash ^= (pixels.row(y)[x] >> (8 * k)) & 0xff;
                hash *= 1099511628211ull;
            }
        }
    }
    return hash;
}

// A picture fixed to the byte: lines `width` wide over the backdrop at
// `scale`, with the context's alpha and, clipped or not, its hash.
struct PinnedStrokePicture {
    double width;
    double scale;
    double alpha;
    bool clipped;
    std::uint64_t hash;
};

// Checks each picture of `cases`, drawn by `draw(bitmap, width, registers)`
// with the registers of either kind.
template <typename Draw>
void expectPinnedStrokePictures(const std::vector<PinnedStrokePicture>& cases, const Draw& draw)
{
    for (const auto registers : { HVRasterLayer::Registers::widest, HVRasterLayer::Registers::narrower }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.width << " at " << c.scale << ", alpha " << c.alpha << (c.clipped ? ", clipped" : "")
                                              << (registers == HVRasterLayer::Registers::widest ? ", widest registers" : ", narrower registers"));
            auto bitmap = strokeBackdrop(c.scale);
            bitmap->setAlpha(c.alpha);
            if (c.clipped)
                bitmap->clipToRect({ 25, 12, 100, 70 });
            draw(*bitmap, c.width, registers);
            EXPECT_EQ(strokePictureHash(*bitmap), c.hash);
        }
    }
}

// Checks `polylines` stroked into pixels against each picture of `cases`.
void expectPinnedPolylinePictures(const std::vector<PinnedStrokePicture>& cases, const std::vector<HVRasterLayer::Polyline>& polylines)
{
    expectPinnedStrokePictures(cases, [&](platform::BitmapContext& bitmap, double width, HVRasterLayer::Registers registers) {
        HVRasterLayer raster(registers);
        raster.strokePolylines(bitmap, polylines, width);
    });
}

// Strokes laid straight into pixels are fixed to the byte: these pictures
// are those of the drawing that covered a whole line's pixels first and
// then laid each once, so a faster way of laying them must give them again.
TEST(HVRasterLayer, PolylinePixelsStayAsTheyWere)
{
    const std::vector<PinnedStrokePicture> cases {
        { 0.5, 1, 1, false, 0xc94909f3c5bf7271 },
        { 0.5, 2, 0.7, true, 0x50952c14802fe0c0 },
        { 0.9, 2, 0.7, true, 0x82b71be742092f63 },
        { 1.8, 1, 1, false, 0x25e4079b21d85d28 },
        { 1.8, 1, 0.7, true, 0x6995c1021608e8d2 },
        { 1.8, 2, 1, false, 0xe0ad4d762272ebe8 },
        { 5, 1, 1, true, 0x4f23b8735b86845e },
        { 5, 2, 0.7, false, 0x817fc64a9afe4f68 },
    };
    expectPinnedPolylinePictures(cases, strokeMix);
}

// A trail of closed outlines with long sides across the frame, close
// together and crossing themselves and each other, is fixed to the byte as
// well: these are the pictures of the sweep that laid every line a row at a
// time, all lines in each row before the next.
TEST(HVRasterLayer, TrailsOfLongSidedOutlinesStayAsTheyWere)
{
    std::vector<HVRasterLayer::Polyline> trail;
    for (int age = 0; age < 12; ++age) {
        const double tau = 0.25 * age;
        HVRasterLayer::Polyline outline { {}, platform::Color::rgb(1 - 0.07 * age, 0.3 + 0.05 * age, 0.6, 1 - 0.06 * age), true };
        for (int j = 0; j < 8; ++j)
            outline.points.push_back({ 80 + 74 * std::sin(tau * (0.6 + 0.11 * j) + j), 50 + 46 * std::cos(tau * (0.9 + 0.08 * j) + 2 * j) });
        trail.push_back(outline);
    }
    const std::vector<PinnedStrokePicture> cases {
        { 0.9, 1, 1, false, 0x7519c7d854a7198f },
        { 1.8, 1, 0.7, true, 0xe0e36a1f4662aa49 },
        { 1.8, 2, 1, false, 0x943a6e6a09fd64b4 },
        { 1.8, 3, 1, false, 0xd5d655037f9c7663 },
        { 5, 2, 0.7, true, 0xb9c18e7ceb4679eb },
    };
    expectPinnedPolylinePictures(cases, trail);
}

// Lines are laid in the order given wherever they lie, so one call for all
// of them paints what one call each paints; and a line laid over itself
// where it crosses or turns is laid there once.
TEST(HVRasterLayer, PolylinesLaidTogetherOrOneByOneAgree)
{
    auto together = strokeBackdrop(1);
    HVRasterLayer raster;
    raster.strokePolylines(*together, strokeMix, 2.5);
    auto apart = strokeBackdrop(1);
    for (const auto& line : strokeMix)
        raster.strokePolylines(*apart, { line }, 2.5);
    EXPECT_EQ(strokePictureHash(*together), strokePictureHash(*apart));

    // A bow tie of half-white over black: its crossing is as light as its sides.
    auto bitmap = platform::BitmapContext::make(60, 60);
    bitmap->setFillColor(platform::Color::black());
    bitmap->fillRect(bitmap->bounds());
    raster.strokePolylines(*bitmap, { { { { 10.5, 10.5 }, { 49.5, 49.5 }, { 49.5, 10.5 }, { 10.5, 49.5 } }, platform::Color::white(0.5), true } }, 4);
    EXPECT_EQ(bitmap->pixelAt(30, 30).a, 255);
    EXPECT_EQ(bitmap->pixelAt(30, 30).r, bitmap->pixelAt(20, 20).r);
    EXPECT_EQ(bitmap->pixelAt(20, 20).r, 128);
}

// A trail of many long lines is laid in turns of whole lines, not all at
// once: over a backdrop whose pixels differ everywhere, one call for all of
// them still paints, byte for byte, what one call for each line paints.
TEST(HVRasterLayer, LongTrailsPaintWhatTheirLinesOneByOnePaint)
{
    std::vector<HVRasterLayer::Curve> curves;
    std::vector<HVRasterLayer::Polyline> polylines;
    for (int age = 0; age < 160; ++age) {
        const double t = 0.05 * age;
        const platform::Color colour = platform::Color::rgb(1 - 0.005 * age, 0.2 + 0.004 * age, 0.5, 0.3 + 0.004 * age);
        curves.push_back({ { { { 5 + 150 * std::sin(t) * std::sin(t), 5 + 3 * t }, { 160 + 40 * std::cos(t), -20 },
                               { -10, 120 - 10 * std::sin(2 * t) }, { 155, 95 - 2 * t } } },
            colour });
        HVRasterLayer::Polyline line { {}, colour, age % 2 == 0 };
        for (int j = 0; j < 12; ++j)
            line.points.push_back({ 80 + 78 * std::sin(t * 1.3 + 0.9 * j), 50 + 48 * std::cos(t * 0.7 + 1.7 * j) });
        polylines.push_back(std::move(line));
    }
    struct Case {
        const char* name;
        std::function<void(HVRasterLayer&, platform::BitmapContext&, std::size_t first, std::size_t count)> draw;
    };
    const std::vector<Case> cases {
        { "curves", [&](HVRasterLayer& raster, platform::BitmapContext& bitmap, std::size_t first, std::size_t count) {
             raster.strokeCurves(bitmap, { curves.begin() + std::ptrdiff_t(first), curves.begin() + std::ptrdiff_t(first + count) }, 1.7);
         } },
        { "polylines", [&](HVRasterLayer& raster, platform::BitmapContext& bitmap, std::size_t first, std::size_t count) {
             raster.strokePolylines(bitmap, { polylines.begin() + std::ptrdiff_t(first), polylines.begin() + std::ptrdiff_t(first + count) }, 2.2);
         } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HVRasterLayer raster;
        auto together = strokeBackdrop(2);
        c.draw(raster, *together, 0, curves.size());
        auto apart = strokeBackdrop(2);
        for (std::size_t i = 0; i < curves.size(); ++i)
            c.draw(raster, *apart, i, 1);
        EXPECT_EQ(strokePictureHash(*together), strokePictureHash(*apart));
        EXPECT_NE(strokePictureHash(*together), strokePictureHash(*strokeBackdrop(2)));
    }
}


// Outlined polygons over the many-coloured backdrop are fixed to the byte
// too: outlines crossing themselves and each other, corners sharp and
// blunt, thin and wide, partly outside the frame, clipped and translucent.
// These are the pictures of the drawing that covered each outline's pixels
// first and then laid each once.
TEST(HVRasterLayer, OutlinePixelsStayAsTheyWere)
{
    std::vector<HVRasterLayer::Polygon> shapes;
    for (std::size_t i = 0; i < strokeMix.size(); ++i) {
        const auto& line = strokeMix[i];
        std::optional<platform::Color> fill;
        if (i % 2 == 0)
            fill = platform::Color::rgb(0.1 * static_cast<double>(i), 0.5, 0.8, 0.6);
        shapes.push_back({ line.points, fill, line.color });
    }
    const std::vector<PinnedStrokePicture> cases {
        { 0.5, 1, 1, false, 0x7687c9fb55037792 },
        { 0.9, 2, 0.7, true, 0x91c42a147a1613ba },
        { 1.8, 1, 1, false, 0x5bd3f22379d8fbfe },
        { 1.8, 2, 0.7, true, 0xf45abedf2338f5bb },
        { 5, 1, 0.7, true, 0xccb12a93f72d9db9 },
        { 5, 2, 1, false, 0x3cf54a7e9e8977a8 },
    };
    expectPinnedStrokePictures(cases, [&](platform::BitmapContext& bitmap, double width, HVRasterLayer::Registers registers) {
        HVRasterLayer raster(registers);
        raster.fillPolygons(bitmap, shapes, width);
    });
}


// Curves stroked straight into the frame's pixels paint what the same
// curves stroked into a layer and drawn over the frame paint: the same
// coverage, each curve laid over the frame in turn instead of over the
// curves before it and then all at once. Only the rounding of the blends
// differs: no premultiplied channel by more than 2 levels, and the
// picture's light by less than a ten-thousandth.
// Crossing, overlapping, translucent and opaque, one leaving the frame.
const std::vector<Curve> curveMix {
    { { platform::Point { 10, 10 }, { 150, 20 }, { 10, 90 }, { 150, 80 } }, platform::Color::rgb(1, 0.4, 0.1, 0.6) },
    { { platform::Point { 20, 85 }, { 60, -20 }, { 100, 120 }, { 140, 15 } }, platform::Color::rgb(0.2, 0.9, 0.5, 1) },
    { { platform::Point { 30, 50 }, { 80, 52 }, { 120, 48 }, { 200, 55 } }, platform::Color::rgb(0.3, 0.3, 1, 0.3) },
    { { platform::Point { 80.3, 5.2 }, { 82, 40 }, { 78, 60 }, { 80.7, 95.4 } }, platform::Color::rgb(1, 1, 1, 0.8) },
};

TEST(HVRasterLayer, CurvesLaidIntoPixelsMatchTheirLayer)
{
    const std::vector<Curve>& curves = curveMix;
    for (const double scale : { 1.0, 2.0 }) {
        for (const double width : { 0.6, 1.9, 6.0 }) {
            SCOPED_TRACE(::testing::Message() << width << " at " << scale);
            auto laid = strokeBackdrop(scale);
            HVRasterLayer raster;
            raster.strokeCurves(*laid, curves, width);
            auto layered = strokeBackdrop(scale);
            ASSERT_TRUE(raster.begin(layered->bounds(), scale));
            for (const Curve& c : curves)
                raster.strokeCurve(c, width);
            raster.drawInto(*layered);
            const auto backdrop = strokeBackdrop(scale);
            const auto a = laid->premultipliedPixels();
            const auto b = layered->premultipliedPixels();
            const auto before = backdrop->premultipliedPixels();
            int changed = 0, most = 0;
            for (int y = 0; y < a.height; ++y) {
                for (int x = 0; x < a.width; ++x) {
                    changed += a.row(y)[x] != before.row(y)[x];
                    for (int k = 0; k < 32; k += 8)
                        most = std::max(most, std::abs(static_cast<int>((a.row(y)[x] >> k) & 0xff) - static_cast<int>((b.row(y)[x] >> k) & 0xff)));
                }
            }
            EXPECT_GT(changed, 500 * scale * scale);
            EXPECT_LE(most, 2);
            EXPECT_NEAR(lightOf(laid->unpremultipliedRGBA()) / lightOf(layered->unpremultipliedRGBA()), 1.0, 1e-4);
        }
    }
}


// Curves laid straight into pixels are fixed to the byte as well, their
// many short pieces overlapping where they join: these are the pictures
// of the sweep that laid one piece's coverage at a time past its ends.
TEST(HVRasterLayer, CurvePixelsStayAsTheyWere)
{
    const std::vector<PinnedStrokePicture> cases {
        { 0.6, 1, 1, false, 0x7a396daca44c3c84 },
        { 0.6, 2, 0.7, true, 0x57f3cfb8db39f6ab },
        { 1.9, 1, 1, false, 0x01d433470a618b4b },
        { 1.9, 2, 0.7, true, 0x0f40da5f401e56c6 },
        { 6, 1, 0.7, true, 0x60b72c3efbde733c },
        { 6, 2, 1, false, 0x85d55731c0ce3bbf },
    };
    expectPinnedStrokePictures(cases, [&](platform::BitmapContext& bitmap, double width, HVRasterLayer::Registers registers) {
        HVRasterLayer raster(registers);
        raster.strokeCurves(bitmap, curveMix, width);
    });
}

// Drawing straight into a frame counts as changed only about the pixels it
// laid, not the box around everything drawn at once: a few thin lines or
// small shapes apart across the frame send the display a small part of it.
// Every pixel that changed is still counted.
TEST(HVRasterLayer, DrawingIntoPixelsCountsOnlyWhereItLaidAsChanged)
{
    const platform::Color ink = platform::Color::rgb(0.9, 0.8, 0.3, 0.9);
    std::vector<HVRasterLayer::Polygon> wedges;
    for (int i = 0; i < 14; ++i) {
        const platform::Point at { 20 + 42.5 * i, 20 + 31.3 * i };
        wedges.push_back({ { at, { at.x + 9, at.y + 2.5 }, { at.x + 3.2, at.y + 8 } }, ink, platform::Color::white() });
    }
    const struct {
        const char* name;
        std::function<void(HVRasterLayer&, platform::GraphicsContext&)> draw;
    } cases[] = {
        { "polylines",
            [&](HVRasterLayer& raster, platform::GraphicsContext& c) {
                raster.strokePolylines(c,
                    { { { { 20, 40 }, { 600, 60 } }, ink }, { { { 30, 240 }, { 610, 228 } }, ink },
                        { { { 40, 440 }, { 300, 400 }, { 620, 452 } }, ink } },
                    1.5);
            } },
        { "a diagonal", [&](HVRasterLayer& raster, platform::GraphicsContext& c) { raster.strokePolylines(c, { { { { 10, 10 }, { 630, 470 } }, ink } }, 1); } },
        { "curves",
            [&](HVRasterLayer& raster, platform::GraphicsContext& c) {
                raster.strokeCurves(c, { { { { { 15, 20 }, { 200, 90 }, { 400, -30 }, { 620, 40 } } }, ink }, { { { { 20, 460 }, { 220, 380 }, { 420, 500 }, { 625, 430 } } }, ink } },
                    1.2);
            } },
        { "small polygons", [&](HVRasterLayer& raster, platform::GraphicsContext& c) { raster.fillPolygons(c, wedges, 1); } },
        { "discs",
            [&](HVRasterLayer& raster, platform::GraphicsContext& c) {
                raster.fillDiscs(c, { { { 12, 12 }, 4, ink }, { { 628, 15 }, 6, ink }, { { 320, 240 }, 3, ink }, { { 15, 465 }, 5, ink }, { { 625, 470 }, 2, ink } });
            } },
    };
    HVRasterLayer raster;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = platform::BitmapContext::make(640, 480);
        bitmap->setFillColor(platform::Color::rgb(0.1, 0.2, 0.3));
        bitmap->fillRect(bitmap->bounds());
        const std::vector<std::uint32_t> before = hv::test::bitmapWords(*bitmap);
        const platform::DamageMark mark = bitmap->damageMark();
        c.draw(raster, *bitmap);
        const platform::DamageRegion damage = bitmap->damageSince(mark);
        const std::vector<std::uint32_t> after = hv::test::bitmapWords(*bitmap);

        std::vector<bool> counted(after.size(), false);
        std::int64_t countedArea = 0;
        for (const platform::PixelRect& r : damage.disjointRects()) {
            countedArea += r.area();
            for (int y = r.top; y < r.bottom; ++y)
                std::fill(counted.begin() + y * 640 + r.left, counted.begin() + y * 640 + r.right, true);
        }
        int changed = 0, uncounted = 0;
        platform::PixelRect changedBox;
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] == before[i])
                continue;
            ++changed;
            uncounted += !counted[i];
            const int x = int(i % 640), y = int(i / 640);
            changedBox = changedBox.united({ x, y, x + 1, y + 1 });
        }
        ASSERT_GT(changed, 0);
        EXPECT_EQ(uncounted, 0);
        // Counted in squares a few pixels on a side: a thin line across the
        // frame still counts a band around it.
        EXPECT_LT(countedArea * 3, changedBox.area()) << countedArea << " of " << changedBox.area();
    }
}

} // namespace
} // namespace hv::HVRasterLayerTests
