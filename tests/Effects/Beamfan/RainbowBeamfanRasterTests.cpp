#include "Beamfan/RainbowBeamfan.h"
#include "Beamfan/RainbowBeamfanRaster.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/CompositingOperation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace hv::RainbowBeamfanRasterTests {
namespace {

const RainbowBeamfanTuning tuning = RainbowBeamfanTuning::productionDefaults();
constexpr std::uint64_t seed = 0x5EED;

// How a test context is set up before the rainbow is drawn into `in`.
using Prepare = std::function<platform::Rect(platform::GraphicsContext&, platform::Rect bounds)>;

platform::Rect whole(platform::GraphicsContext&, platform::Rect bounds) { return bounds; }

// Mirrored left to right: the rays cannot be painted straight into the
// context's pixels, so they go through pixels of the raster's own.
platform::Rect mirrored(platform::GraphicsContext& context, platform::Rect bounds)
{
    context.translate(bounds.width(), 0);
    context.scale(-1, 1);
    return bounds;
}

template<typename Draw>
platform::Image drawn(int width, int height, double scale, const Prepare& setup, Draw&& draw)
{
    auto context = platform::BitmapContext::make(int(width * scale), int(height * scale), scale);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect in = setup(*context, context->bounds());
    draw(in, *context);
    return context->makeImage();
}

platform::Image pathPicture(int width, int height, double scale, double time, const Prepare& setup = whole)
{
    return drawn(width, height, scale, setup, [&](platform::Rect in, auto&) { RainbowBeamfan::drawPaths(in, time, seed, tuning, false); });
}

platform::Image paintedPicture(int width, int height, double scale, double time, const Prepare& setup = whole, bool antialiasFaintWedges = false)
{
    RainbowBeamfanRaster raster(antialiasFaintWedges);
    return drawn(width, height, scale, setup, [&](platform::Rect in, auto&) { RainbowBeamfan::draw(in, time, seed, tuning, false, raster); });
}

// How far a painted picture is from the path picture: the mean difference
// over all channels, the largest, the share of pixels that differ at all,
// the ratio of total brightness, and the largest square of pixels that
// differ by more than 8 (a misplaced or missing wedge shows as a blob;
// rounding of edge coverage stays on single edge pixels).
struct Difference {
    double mean = 0;
    int largest = 0;
    double differing = 0;
    double brightness = 1;
    int largestBlob = 0;
};

Difference compare(const platform::Image& painted, const platform::Image& paths)
{
    Difference result;
    const int w = paths.pixelWidth();
    const int h = paths.pixelHeight();
    std::vector<int> run(std::size_t(w) * std::size_t(h), 0);
    double total = 0, lightPainted = 0, lightPaths = 0;
    long differing = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto p = painted.pixelAt(x, y);
            const auto q = paths.pixelAt(x, y);
            const int d = std::max({ std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b) });
            total += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            lightPainted += p.r + p.g + p.b;
            lightPaths += q.r + q.g + q.b;
            differing += d > 0;
            result.largest = std::max(result.largest, d);
            if (d <= 8)
                continue;
            int side = 1;
            if (x > 0 && y > 0) {
                const auto at = [&](int i, int j) { return run[std::size_t(j) * std::size_t(w) + std::size_t(i)]; };
                side = 1 + std::min({ at(x - 1, y), at(x, y - 1), at(x - 1, y - 1) });
            }
            run[std::size_t(y) * std::size_t(w) + std::size_t(x)] = side;
            result.largestBlob = std::max(result.largestBlob, side);
        }
    }
    const double pixels = double(w) * double(h);
    result.mean = total / (3 * pixels);
    result.differing = differing / pixels;
    result.brightness = lightPaths > 0 ? lightPainted / lightPaths : 1;
    return result;
}

// A picture of the fan: its size, scale, moment and context.
struct FanPictureCase {
    const char* name;
    int width;
    int height;
    double scale;
    double time;
    Prepare setup;
};

TEST(RainbowBeamfanRaster, ThePaintedPictureMatchesThePathPicture)
{
    const FanPictureCase cases[] = {
        { "full HD, rays starting", 1920, 1080, 1, 0.5, whole },
        { "full HD, every channel with trails", 1920, 1080, 1, 37.5, whole },
        { "full HD, late", 1920, 1080, 1, 300, whole },
        { "two pixels a point", 640, 400, 2, 37.5, whole },
        { "narrow: wedges cross both sides", 64, 400, 1, 41.3, whole },
        { "mirrored and moved", 480, 320, 1, 37.5, mirrored },
        { "an inset rectangle on the pixel grid", 480, 320, 1, 37.5,
            [](platform::GraphicsContext&, platform::Rect) { return platform::Rect { 10, 20, 400, 250 }; } },
        { "an inset rectangle off the pixel grid", 480, 320, 1, 37.5,
            [](platform::GraphicsContext&, platform::Rect) { return platform::Rect { 10.5, 20.25, 400.3, 250.6 }; } },
    };
    for (const FanPictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Image paths = pathPicture(c.width, c.height, c.scale, c.time, c.setup);
        // Every wedge with its exact area coverage here; the faint ones
        // without are measured against these below.
        const platform::Image painted = paintedPicture(c.width, c.height, c.scale, c.time, c.setup, true);
        ASSERT_EQ(painted.pixelWidth(), paths.pixelWidth());
        const Difference difference = compare(painted, paths);
        // Measured: mean 0.009–0.042 of a level, largest 8–22 levels on
        // single edge pixels, 1.4–8.5 % of pixels (the most where the fan
        // fills a small picture), brightness 0.18 % darker at most.
        EXPECT_LT(difference.mean, 0.06);
        EXPECT_LE(difference.largest, 32);
        EXPECT_LT(difference.differing, 0.12);
        EXPECT_NEAR(difference.brightness, 1, 0.003);
        EXPECT_LE(difference.largestBlob, 2);
    }
}

// The trails' faint glows are painted without antialiasing (their rows
// narrower than a few pixels by the width at the middle): the picture
// stays within a few levels of the one where every wedge takes its exact
// area coverage, and no wedge goes missing or moves (no blob).
TEST(RainbowBeamfanRaster, FaintWedgesStayCloseToTheirExactCoverage)
{
    const FanPictureCase cases[] = {
        { "rays starting, a trail's wedges on top of each other", 1920, 1080, 1, 0.13, whole },
        { "early trails", 1920, 1080, 1, 5.3, whole },
        { "every channel with trails", 1920, 1080, 1, 37.5, whole },
        { "late", 1920, 1080, 1, 300, whole },
        { "two pixels a point", 640, 400, 2, 37.5, whole },
        { "mirrored: through pixels of the raster's own", 480, 320, 1, 37.5, mirrored },
    };
    for (const FanPictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Difference difference = compare(paintedPicture(c.width, c.height, c.scale, c.time, c.setup),
            paintedPicture(c.width, c.height, c.scale, c.time, c.setup, true));
        // Measured: mean 0.002–0.055 of a level, largest 5–12 levels (13
        // where a resting ray's trail stacks its wedges' edges), 0.5–11 %
        // of pixels (the most where the fan fills a small picture),
        // brightness 0.05 % darker at most, no blob.
        EXPECT_LT(difference.mean, 0.07);
        EXPECT_LE(difference.largest, 16);
        EXPECT_LT(difference.differing, 0.13);
        EXPECT_NEAR(difference.brightness, 1, 0.002);
        EXPECT_LE(difference.largestBlob, 1);
    }
}

// The fill runs on the machine's widest registers where it has them and on
// plain ones elsewhere, so a machine only ever runs one: here both paint the
// same frames, which must come out the same to the bit.
TEST(RainbowBeamfanRaster, WideAndPlainRegistersPaintTheSamePixels)
{
    RainbowBeamfanTuning heaviest = tuning;
    heaviest.channels = 14;
    heaviest.width *= 1.5;
    // Rays reaching past the rectangle: their edges are cut at the pixels' sides.
    const Prepare overTheBorder = [](platform::GraphicsContext& context, platform::Rect bounds) {
        context.clipToRect(bounds);
        return platform::Rect { -37.5, -20.25, bounds.width() + 80, bounds.height() + 41 };
    };
    struct Case {
        const char* name;
        int width;
        int height;
        double scale;
        double time;
        const RainbowBeamfanTuning& tuning;
        Prepare setup;
        bool antialiasFaintWedges;
    };
    const Case cases[] = {
        { "full HD, rays starting", 1920, 1080, 1, 0.13, tuning, whole, false },
        { "full HD, every channel with trails", 1920, 1080, 1, 37.5, tuning, whole, false },
        { "full HD, rays flared wide and reaching the corners", 1920, 1080, 1, 6.2, tuning, whole, false },
        { "14 channels at 150 %", 1920, 1080, 1, 37.5, heaviest, whole, false },
        { "14 channels at 150 %, late, faint wedges antialiased", 1920, 1080, 1, 300, heaviest, whole, true },
        { "two pixels a point", 640, 400, 2, 41.3, heaviest, whole, false },
        { "mirrored and moved: through pixels of the raster's own", 480, 320, 1, 37.5, heaviest, mirrored, false },
        { "narrow: wedges cross both sides", 64, 400, 1, 41.3, heaviest, whole, true },
        { "clipped at the border", 480, 320, 1, 37.5, heaviest, overTheBorder, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto paint = [&](RainbowBeamfanRaster::Registers registers) {
            RainbowBeamfanRaster raster(c.antialiasFaintWedges, registers);
            const platform::Image picture = drawn(c.width, c.height, c.scale, c.setup,
                [&](platform::Rect in, auto&) { RainbowBeamfan::draw(in, c.time, seed, c.tuning, false, raster); });
            // Painted by the raster, not by paths.
            EXPECT_GT(raster.pixelWidth(), 0);
            return picture;
        };
        const platform::Image plain = paint(RainbowBeamfanRaster::Registers::plain);
        const platform::Image wide = paint(RainbowBeamfanRaster::Registers::widest);
        ASSERT_EQ(plain.pixelWidth(), wide.pixelWidth());
        const auto plainPixels = plain.pixels();
        const auto widePixels = wide.pixels();
        const auto mismatch = std::mismatch(plainPixels.begin(), plainPixels.end(), widePixels.begin());
        EXPECT_TRUE(mismatch.first == plainPixels.end()) << "first difference at byte " << (mismatch.first - plainPixels.begin());
    }
}

// The area of the triangle within the unit square at (x, y): the triangle
// clipped to each side of the square in turn, then the shoelace formula.
double coveredArea(const std::vector<platform::Point>& triangle, double x, double y)
{
    std::vector<platform::Point> polygon = triangle;
    // Each side as the coordinate it bounds, its value and whether inside is below it.
    const struct {
        bool vertical;
        double at;
        bool below;
    } sides[] = { { true, x, false }, { true, x + 1, true }, { false, y, false }, { false, y + 1, true } };
    for (const auto& side : sides) {
        std::vector<platform::Point> kept;
        auto value = [&](platform::Point p) { return side.vertical ? p.x : p.y; };
        auto inside = [&](platform::Point p) { return side.below ? value(p) <= side.at : value(p) >= side.at; };
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const platform::Point a = polygon[i];
            const platform::Point b = polygon[(i + 1) % polygon.size()];
            if (inside(a))
                kept.push_back(a);
            if (inside(a) != inside(b)) {
                const double t = (side.at - value(a)) / (value(b) - value(a));
                kept.push_back({ a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t });
            }
        }
        polygon = kept;
    }
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const platform::Point a = polygon[i];
        const platform::Point b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

TEST(RainbowBeamfanRaster, EachPixelTakesTheAreaTheWedgeCovers)
{
    // One white wedge at full alpha over black: each pixel's grey is the
    // share of it the wedge covers, whichever way the wedge's rows are
    // painted (two short edges apart, near the side, meeting at the tip,
    // long shallow edges, edges cut by the sides, edges on whole pixels).
    struct Case {
        const char* name;
        platform::Point source;
        platform::Point end;
        double width;
    };
    const Case cases[] = {
        { "steep, edges apart", { 20.3, 10.2 }, { 34.7, 90.4 }, 14 },
        { "steep, leaning the other way", { 90.6, 95.1 }, { 60.2, 4.9 }, 9.5 },
        { "close to the right side", { 100.2, 10.7 }, { 124.6, 90.3 }, 6.4 },
        { "thin: both edges in the same columns", { 10.1, 5.3 }, { 70.8, 96.2 }, 1.3 },
        { "shallow", { 5.5, 40.2 }, { 120.3, 58.7 }, 9 },
        { "edges across three or four columns a row", { 5.5, 20.2 }, { 120.3, 60.7 }, 12 },
        { "cut by both sides", { -20.5, 30.3 }, { 150.2, 61.6 }, 30 },
        { "edges on whole pixels", { 40, 0 }, { 40, 100 }, 20 },
        { "diagonal", { 3.25, 3.75 }, { 96.5, 97.25 }, 8 },
    };
    constexpr int width = 128;
    constexpr int height = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RainbowBeamfanRay ray;
        ray.source = c.source;
        ray.end = c.end;
        ray.width = c.width;
        ray.alpha = 1;
        ray.brightness = 1;
        RainbowBeamfanRaster raster;
        const platform::Image picture = drawn(width, height, 1, whole, [&](platform::Rect in, platform::GraphicsContext& context) {
            EXPECT_TRUE(raster.draw(context, in, { ray }));
        });
        const std::vector<platform::Point> wedge = ray.wedge();
        int worst = 0;
        long covered = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Rows of the picture run down, y in the drawing up.
                const double area = coveredArea(wedge, x, height - 1 - y);
                const auto pixel = picture.pixelAt(x, y);
                const int expected = static_cast<int>(std::lround(std::min(area, 1.0) * 255));
                worst = std::max({ worst, std::abs(pixel.r - expected), std::abs(pixel.g - pixel.r), std::abs(pixel.b - pixel.r) });
                covered += expected > 0;
            }
        }
        EXPECT_GT(covered, 100);
        // The coverage is summed in single precision: a level may round the other way.
        EXPECT_LE(worst, 1);
    }
}

TEST(RainbowBeamfanRaster, KeptPixelsGiveWhatFreshPixelsGive)
{
    RainbowBeamfanRaster raster;
    struct Frame {
        int width;
        int height;
        double time;
        Prepare setup;
    };
    // A busy fan, then sparse ones (the busy one's pixels must be gone),
    // kept pixels and the context's own in turn, a new size, and the first
    // size again after a release.
    const Frame frames[] = { { 320, 200, 37.5, mirrored }, { 320, 200, 41.3, whole }, { 320, 200, 0.5, mirrored }, { 320, 200, 0.5, whole },
        { 400, 200, 41.3, mirrored }, { 320, 200, 300, mirrored } };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.time);
        if (f.time == 300) {
            raster.release();
            EXPECT_EQ(raster.pixelWidth(), 0);
        }
        const platform::Image kept = drawn(f.width, f.height, 1, f.setup,
            [&](platform::Rect in, auto&) { RainbowBeamfan::draw(in, f.time, seed, tuning, false, raster); });
        EXPECT_EQ(raster.pixelWidth(), f.width);
        EXPECT_EQ(kept.pixels(), paintedPicture(f.width, f.height, 1, f.time, f.setup).pixels());
    }
}

// A short glowing ray from `source` to `end`.
RainbowBeamfanRay shortBeamfanRay(platform::Point source, platform::Point end)
{
    RainbowBeamfanRay ray;
    ray.source = source;
    ray.end = end;
    ray.hue = 0.3;
    ray.width = 6;
    ray.alpha = 0.9;
    ray.saturation = 1;
    ray.brightness = 1;
    ray.glow = 1;
    return ray;
}

// Shown in a window, a frame costs what it changes: the squares its rays
// reached and those the last frame's rays left, each pixel once, not the
// whole rectangle; every pixel that changed is among them, and an empty
// frame after an empty one sends nothing.
TEST(RainbowBeamfanRaster, AFrameSendsWhatItsRaysAndTheLastFramesReached)
{
    constexpr int width = 480;
    constexpr int height = 320;
    auto bitmap = platform::BitmapContext::make(width, height);
    platform::CurrentGraphicsContext current(bitmap.get());
    const platform::Rect in = bitmap->bounds();
    RainbowBeamfanRaster raster;
    const std::vector<RainbowBeamfanRay> topLeft { shortBeamfanRay({ 20, 300 }, { 70, 280 }) };
    const std::vector<RainbowBeamfanRay> bottomRight { shortBeamfanRay({ 460, 20 }, { 400, 50 }) };
    // A square of 32 pixels is sent whole: each ray here reaches at most
    // three by three of them.
    constexpr std::int64_t aRaysSquares = 96 * 96;
    struct Frame {
        const char* name;
        std::vector<RainbowBeamfanRay> rays;
        std::int64_t mostSent; // pixels
        bool sendsNothing;
    };
    const Frame frames[] = {
        { "the whole fan", RainbowBeamfan::rays(in, 37.5, seed, tuning, false), std::int64_t(width) * height, false },
        { "a ray in a corner after the fan", topLeft, std::int64_t(width) * height, false },
        { "a ray in the other corner", bottomRight, 2 * aRaysSquares, false },
        { "the same ray again", bottomRight, aRaysSquares, false },
        { "no rays", {}, aRaysSquares, false },
        { "no rays again", {}, 0, true },
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.name);
        const platform::DamageMark mark = bitmap->damageMark();
        const auto before = bitmap->unpremultipliedRGBA();
        ASSERT_TRUE(raster.draw(*bitmap, in, frame.rays));
        const std::vector<platform::PixelRect> sent = bitmap->damageSince(mark).disjointRects();
        std::int64_t area = 0;
        for (const platform::PixelRect& rect : sent)
            area += rect.area();
        EXPECT_LE(area, frame.mostSent);
        EXPECT_EQ(sent.empty(), frame.sendsNothing);
        const auto after = bitmap->unpremultipliedRGBA();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t i = (std::size_t(y) * width + std::size_t(x)) * 4;
                if (std::equal(before.begin() + std::ptrdiff_t(i), before.begin() + std::ptrdiff_t(i + 4), after.begin() + std::ptrdiff_t(i)))
                    continue;
                const platform::PixelRect pixel { x, y, x + 1, y + 1 };
                ASSERT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const platform::PixelRect& r) { return r.contains(pixel); })) << x << ", " << y;
            }
        }
    }
    // What is left is the last frame's picture: black.
    EXPECT_EQ(bitmap->pixelAt(45, 30).r, 0);
    EXPECT_EQ(bitmap->pixelAt(430, 285).g, 0);
}

TEST(RainbowBeamfanRaster, ContextsThatCannotTakeThePixelsGetThePathPicture)
{
    struct Case {
        const char* name;
        int side;
        Prepare setup;
    };
    const Case cases[] = {
        { "below the smallest raster", 50, whole },
        { "rotated",
            160,
            [](platform::GraphicsContext& context, platform::Rect) {
                context.translate(80, 80);
                context.rotate(0.3);
                return platform::Rect { -60, -50, 120, 100 };
            } },
        { "half alpha", 160,
            [](platform::GraphicsContext& context, platform::Rect bounds) {
                context.setAlpha(0.5);
                return bounds;
            } },
        { "another compositing operation", 160,
            [](platform::GraphicsContext& context, platform::Rect bounds) {
                context.setCompositingOperation(platform::CompositingOperation::plusLighter);
                return bounds;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RainbowBeamfanRaster raster;
        const platform::Image painted = drawn(c.side, c.side, 1, c.setup, [&](platform::Rect in, platform::GraphicsContext& context) {
            EXPECT_FALSE(raster.draw(context, in, RainbowBeamfan::rays(in, 37.5, seed, tuning, false)));
            RainbowBeamfan::draw(in, 37.5, seed, tuning, false, raster);
        });
        EXPECT_EQ(painted.pixels(), pathPicture(c.side, c.side, 1, 37.5, c.setup).pixels());
        EXPECT_EQ(raster.pixelWidth(), 0);
    }
}

} // namespace
} // namespace hv::RainbowBeamfanRasterTests
