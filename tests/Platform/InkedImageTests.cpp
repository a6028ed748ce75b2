#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/InkedImage.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace InkedImageTests {

using namespace platform;

namespace {

constexpr int wholeSide = 40; // pixels, at two a point

// A 20-point picture at two pixels a point, clear but for soft-edged ink:
// a translucent ellipse and a rectangle of two colours, away from every
// edge, or, with `touching`, running off the left and top edges.
std::unique_ptr<BitmapContext> inkedBitmap(bool touching)
{
    auto bitmap = BitmapContext::make(wholeSide, wholeSide, 2);
    bitmap->setFillColor(Color::rgb(0.9, 0.3, 0.1, 0.8));
    bitmap->fillEllipse({ 6.3, 4.6, 7.4, 9.1 });
    bitmap->setFillColor(Color::rgb(0.1, 0.5, 1, 1));
    bitmap->fillRect(touching ? Rect { -2, 12.25, 9.5, 9 } : Rect { 8.25, 9.5, 4.5, 3.75 });
    return bitmap;
}

// `inked` in a bitmap of its own at two pixels a point.
std::unique_ptr<BitmapContext> partBitmap(const InkedImage& inked)
{
    const Image& kept = inked.image();
    auto bitmap = BitmapContext::make(kept.pixelWidth(), kept.pixelHeight(), 2);
    const auto rowBytes = std::size_t(kept.bytesPerRow());
    EXPECT_EQ(kept.pixelOrder(), Image::PixelOrder::native);
    EXPECT_TRUE(bitmap->replacePremultipliedPixels(kept.storedBytes(), rowBytes * std::size_t(kept.pixelHeight()), rowBytes));
    return bitmap;
}

// How one case places the picture on a 48 x 36-point bitmap at 1.5 pixels a
// point, over a translucent ground so that every composite shows.
struct Placement {
    const char* name;
    Rect dest;
    InterpolationQuality quality;
    double alpha;
    double turn; // radians about the bitmap's middle
};

std::vector<std::uint8_t> drawnWith(const Placement& p, const std::function<void(GraphicsContext&, const Rect&)>& draw)
{
    auto context = BitmapContext::make(72, 54, 1.5);
    context->setFillColor(Color::rgb(0.2, 0.6, 0.3, 0.5));
    context->fillRect({ 0, 0, 48, 18 });
    context->translate(24, 18);
    context->rotate(p.turn);
    context->translate(-24, -18);
    context->setInterpolationQuality(p.quality);
    context->setAlpha(p.alpha);
    draw(*context, p.dest);
    return context->makeImage().pixels();
}

std::vector<Placement> placements()
{
    using Q = InterpolationQuality;
    std::vector<Placement> all;
    // The wider filters shrink through a placement the drawing system rounds
    // from where the image lies, so a cut-out may come out a shade apart
    // there: only the filters that sample one or four pixels are exact.
    for (const Q quality : { Q::none, Q::low }) {
        all.push_back({ "shrunk", { 3.3, 2.7, 7.1, 5.3 }, quality, 1, 0 });
        all.push_back({ "shrunk far", { 20.2, 4.4, 2.9, 3.3 }, quality, 1, 0 });
        all.push_back({ "enlarged", { 1.25, 0.5, 41.7, 33.9 }, quality, 1, 0 });
        all.push_back({ "same scale, fractional place", { 10.37, 6.81, 20, 20 }, quality, 1, 0 });
        all.push_back({ "pixel aligned", { 10, 6, 20, 20 }, quality, 1, 0 });
        all.push_back({ "non-integer scale, translucent", { 5.5, 3.25, 17.3, 23.9 }, quality, 0.45, 0 });
        all.push_back({ "turned", { 12.2, 5.1, 19.6, 21.3 }, quality, 0.8, 0.4 });
        all.push_back({ "turned and shrunk", { 16.6, 9.9, 8.3, 6.1 }, quality, 1, -1.1 });
    }
    return all;
}

} // namespace

// The part keeps the ink and one clear pixel around it where the picture
// went on; where ink runs to the picture's edge nothing is cut.
TEST(InkedImage, KeepsTheInkWithAClearRingOnCutSides)
{
    const Image away = inkedBitmap(false)->makeImage();
    const Rect ink = away.inkedBounds();
    const InkedImage part(away);
    EXPECT_EQ(part.cutout(), (ImageCutout { int(ink.minX()) - 1, int(ink.minY()) - 1, wholeSide, wholeSide, { 20, 20 } }));
    EXPECT_EQ(part.pixelWidth(), wholeSide);
    EXPECT_EQ(part.pixelHeight(), wholeSide);
    EXPECT_EQ(part.image().pixelWidth(), int(ink.width()) + 2);
    EXPECT_EQ(part.image().pixelHeight(), int(ink.height()) + 2);
    EXPECT_EQ(part.image().pointSize(), (Size { part.image().pixelWidth() / 2.0, part.image().pixelHeight() / 2.0 }));
    const Rect keptInk = part.image().inkedBounds();
    EXPECT_EQ(keptInk, (Rect { 1, 1, ink.width(), ink.height() }));

    const Image touching = inkedBitmap(true)->makeImage();
    const InkedImage cutRight(touching);
    EXPECT_EQ(cutRight.cutout(), (ImageCutout { 0, 0, wholeSide, wholeSide, { 20, 20 } }));
    EXPECT_EQ(cutRight.image().pixelWidth(), int(touching.inkedBounds().maxX()) + 1);
    EXPECT_EQ(cutRight.image().pixelHeight(), int(touching.inkedBounds().maxY()) + 1);
}

// Cutting that saves nothing keeps the picture itself, drawn as it always
// was; a clear picture keeps one clear pixel, which draws nothing.
TEST(InkedImage, KeepsAFullPictureWholeAndAClearOneAsAPixel)
{
    auto full = BitmapContext::make(6, 4, 2);
    full->setFillColor(Color::rgb(1, 0, 0, 0.5));
    full->fillRect(full->bounds());
    const Image fullImage = full->makeImage();
    const InkedImage kept(fullImage);
    EXPECT_EQ(kept.image().storedBytes(), fullImage.storedBytes());
    EXPECT_EQ(kept.cutout(), (ImageCutout { 0, 0, 6, 4, { 3, 2 } }));

    const InkedImage clear(BitmapContext::make(30, 20, 2)->makeImage());
    EXPECT_EQ(clear.image().pixelWidth(), 1);
    EXPECT_EQ(clear.image().pixelHeight(), 1);
    const Placement p { "enlarged", { 1.25, 0.5, 41.7, 33.9 }, InterpolationQuality::high, 1, 0.3 };
    EXPECT_EQ(drawnWith(p, [&](GraphicsContext& c, const Rect& in) { clear.draw(c, in); }), drawnWith(p, [](GraphicsContext&, const Rect&) {}));
}

// The part drawn as the cut-out it is gives the very bytes of the whole
// drawn plainly, as an image and as a bitmap, at every scale, place,
// opacity and turn with the nearest and the bilinear filter; so does a
// part whose ink reaches the picture's edge.
TEST(InkedImage, DrawsExactlyAsTheWholePicture)
{
    for (const bool touching : { false, true }) {
        const auto wholeBitmap = inkedBitmap(touching);
        const Image whole = wholeBitmap->makeImage();
        const InkedImage inked(whole);
        ASSERT_LT(inked.image().pixelWidth() * inked.image().pixelHeight(), wholeSide * wholeSide * 2 / 3);
        const auto part = partBitmap(inked);
        for (const Placement& p : placements()) {
            SCOPED_TRACE(std::string(p.name) + " quality " + std::to_string(int(p.quality)) + (touching ? " touching" : ""));
            const auto expected = drawnWith(p, [&](GraphicsContext& c, const Rect& in) { c.drawImage(whole, in); });
            EXPECT_TRUE(drawnWith(p, [&](GraphicsContext& c, const Rect& in) { inked.draw(c, in); }) == expected);
            EXPECT_TRUE(drawnWith(p, [&](GraphicsContext& c, const Rect& in) { c.drawBitmap(*wholeBitmap, in); }) == expected);
            EXPECT_TRUE(drawnWith(p, [&](GraphicsContext& c, const Rect& in) { c.drawCutout(*part, in, inked.cutout()); }) == expected);
        }
    }
}

// What drawing as a cut-out is for: drawn plainly into the cut part of the
// rectangle, a filtered part lands on other device pixels.
TEST(InkedImage, DrawnPlainlyThePartShowsItsCut)
{
    const Image whole = inkedBitmap(false)->makeImage();
    const InkedImage inked(whole);
    const Placement p { "enlarged", { 1.25, 0.5, 41.7, 33.9 }, InterpolationQuality::low, 1, 0 };
    const auto expected = drawnWith(p, [&](GraphicsContext& c, const Rect& in) { c.drawImage(whole, in); });
    const ImageCutout& cut = inked.cutout();
    const int bottom = cut.top + inked.image().pixelHeight();
    const double perPixel = p.dest.width() / wholeSide;
    const Rect cropIn { p.dest.minX() + cut.left * perPixel, p.dest.minY() + (wholeSide - bottom) * perPixel, inked.image().pixelWidth() * perPixel,
        inked.image().pixelHeight() * perPixel };
    EXPECT_FALSE(drawnWith(p, [&](GraphicsContext& c, const Rect&) { c.drawImage(inked.image(), cropIn); }) == expected);
}

// A cut-out that does not fit in the picture it names draws nothing.
TEST(InkedImage, ACutoutOutsideItsPictureDrawsNothing)
{
    const InkedImage inked(inkedBitmap(false)->makeImage());
    const Placement p { "same scale", { 10, 6, 20, 20 }, InterpolationQuality::medium, 1, 0 };
    const auto nothing = drawnWith(p, [](GraphicsContext&, const Rect&) {});
    ImageCutout past = inked.cutout();
    past.left = wholeSide - inked.image().pixelWidth() + 1;
    ImageCutout negative = inked.cutout();
    negative.top = -1;
    ImageCutout pointless = inked.cutout();
    pointless.wholePointSize = { 0, 20 };
    for (const ImageCutout& wrong : { past, negative, pointless })
        EXPECT_TRUE(drawnWith(p, [&](GraphicsContext& c, const Rect& in) { c.drawCutout(inked.image(), in, wrong); }) == nothing);
}

// A recording context keeps the cut-out an image was drawn as.
TEST(InkedImage, RecordingKeepsTheCutout)
{
    const InkedImage inked(inkedBitmap(false)->makeImage());
    RecordingGraphicsContext context;
    inked.draw(context, { 1, 2, 10, 10 });
    context.drawImage(inked.image(), { 1, 2, 10, 10 });
    ASSERT_EQ(context.operations().size(), 2u);
    EXPECT_EQ(context.operations()[0].cutout, inked.cutout());
    EXPECT_EQ(context.operations()[0].imagePixelSize, (Size { double(inked.image().pixelWidth()), double(inked.image().pixelHeight()) }));
    EXPECT_FALSE(context.operations()[1].cutout);
}

} // namespace InkedImageTests
