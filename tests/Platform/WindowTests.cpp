/*
 * Drives a window and its view tree and checks two kinds of evidence: how often each swatch was
 * asked to draw, and which colours ended up in the window's bitmap. A test builds views, hands the
 * root to setContentView, then draws with displayIfNeeded, display or renderToImage; marks set on
 * views between draws decide what the next displayIfNeeded repaints. View coordinates grow upward
 * while bitmap rows count from the top, so expected pixels are flipped against the frames.
 */
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace WindowTests {

using namespace platform;

namespace {

// Fills its bounds with one colour.
class SwatchView : public View {
public:
    SwatchView(Rect frame, Color color)
        : View(frame)
        , m_color(color)
    {
    }
    void drawRect(Rect) override
    {
        // Counts calls, not painted area: a redraw of a small marked part adds one, just as a full
        // redraw does.
        ++draws;
        auto* context = GraphicsContext::current();
        context->setFillColor(m_color);
        // Paints the whole bounds whatever part was asked for, so pixels outside a mark keep their
        // colour only because the window clips the drawing.
        context->fillRect(bounds());
    }
    int draws = 0;

private:
    Color m_color;
};

const PixelRGBA8 red { 255, 0, 0, 255 };
const PixelRGBA8 blue { 0, 0, 255, 255 };

TEST(Window, ContentViewFillsTheContentAreaAndFollowsItsSize)
{
    // The origin 300, 200 places the window itself; only the size 40 by 30 carries over to the
    // content view, whose frame starts at 0, 0.
    Window window({ 300, 200, 40, 30 });
    auto content = std::make_shared<View>(Rect { 5, 5, 1, 1 });
    auto banner = std::make_shared<View>(Rect { 0, 20, 40, 10 });
    // With a flexible width and a flexible bottom margin, growing from 40 by 30 to 80 by 60 adds
    // 40 to the width and 30 to the y: 20 becomes 50, and the height stays 10.
    banner->setAutoresizingMask(AutoresizingMask::widthSizable | AutoresizingMask::minYMargin);
    window.setContentView(content);
    EXPECT_EQ(content->frame(), (Rect { 0, 0, 40, 30 }));
    content->addSubview(banner);
    EXPECT_EQ(banner->window(), &window);

    window.setContentSize({ 80, 60 });
    EXPECT_EQ(content->frame(), (Rect { 0, 0, 80, 60 }));
    EXPECT_EQ(banner->frame(), (Rect { 0, 50, 80, 10 })); // stays at the top, as wide as the window

    // Taking the content view out must clear the window pointer down the whole subtree, not just
    // on the root.
    window.setContentView(nullptr);
    EXPECT_EQ(content->window(), nullptr);
    EXPECT_EQ(banner->window(), nullptr);
}

TEST(Window, DrawsOnlyWhenSomeViewNeedsDisplayOrWhenForced)
{
    Window window({ 0, 0, 20, 10 });
    // An empty frame is enough here, since setContentView gives the view the window's size.
    auto content = std::make_shared<SwatchView>(Rect {}, Color::rgb(1, 0, 0));
    auto child = std::make_shared<SwatchView>(Rect { 0, 0, 5, 5 }, Color::rgb(0, 0, 1));
    content->addSubview(child);
    window.setContentView(content);

    EXPECT_TRUE(window.displayIfNeeded());
    EXPECT_FALSE(window.displayIfNeeded());
    EXPECT_EQ(content->draws, 1);

    // A mark on a child alone makes the window draw. The count is then 2, not 3, because the call
    // that returned false drew nothing.
    child->setNeedsDisplay(true);
    EXPECT_TRUE(window.displayIfNeeded());
    EXPECT_EQ(window.displayCount(), 2u);

    EXPECT_TRUE(window.display());
    EXPECT_EQ(window.displayCount(), 3u);
}

TEST(Window, RendersTheTreeY_UpIntoItsBitmap)
{
    // At a scale of 2, the 20 by 10 content area becomes 40 by 20 pixels.
    Window window({ 0, 0, 20, 10 }, 2);
    auto content = std::make_shared<SwatchView>(Rect {}, Color::rgb(1, 0, 0));
    content->addSubview(std::make_shared<SwatchView>(Rect { 0, 0, 5, 5 }, Color::rgb(0, 0, 1)));
    window.setContentView(content);

    auto image = window.renderToImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 40);
    EXPECT_EQ(image->pixelHeight(), 20);
    // The child sits at the bottom left: the last rows of the bitmap.
    EXPECT_EQ(window.bitmap()->pixelAt(0, 19), blue);
    // The child's 5 by 5 points cover columns 0 to 9 and rows 10 to 19, so the top left pixel and
    // the far end of the last row show the content's red.
    EXPECT_EQ(window.bitmap()->pixelAt(0, 0), red);
    EXPECT_EQ(window.bitmap()->pixelAt(39, 19), red);
}

TEST(Window, NothingToDrawIntoWithAnEmptyOrUnusableContentArea)
{
    // NaN needs its own case: each ordered comparison with it is false, so a test for a width of
    // zero or less does not catch it.
    for (Size size : { Size { 0, 10 }, Size { 10, -5 }, Size { std::nan(""), 10 } }) {
        Window window({ { 0, 0 }, size });
        window.setContentView(std::make_shared<View>());
        EXPECT_FALSE(window.display());
        EXPECT_EQ(window.bitmap(), nullptr);
        EXPECT_FALSE(window.renderToImage());
    }
}

TEST(Window, AnOverlayIsNeverHit)
{
    Window window({ 0, 0, 100, 100 });
    auto content = std::make_shared<View>();
    auto overlay = std::make_shared<View>(Rect { 0, 0, 100, 100 });
    // The overlay covers the content entirely, so the hit reaches the content only by passing
    // through it.
    overlay->setHitTestingDisabled(true);
    content->addSubview(overlay);
    window.setContentView(content);
    EXPECT_EQ(window.hitTest({ 50, 50 }), content.get());
}

TEST(Window, OneSheetAtATime)
{
    Window parent({ 0, 0, 100, 100 });
    auto sheet = std::make_shared<Window>(Rect { 0, 0, 40, 20 });
    auto other = std::make_shared<Window>(Rect { 0, 0, 40, 20 });
    // A second sheet is neither swapped in nor queued: once the first one ends, no sheet is
    // attached.
    parent.beginSheet(sheet);
    parent.beginSheet(other);
    EXPECT_EQ(parent.attachedSheet(), sheet.get());
    EXPECT_EQ(sheet->sheetParent(), &parent);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(other->sheetParent(), nullptr);

    parent.endSheet(*other); // not the attached one
    EXPECT_EQ(parent.attachedSheet(), sheet.get());
    parent.endSheet(*sheet);
    EXPECT_EQ(parent.attachedSheet(), nullptr);
    EXPECT_EQ(sheet->sheetParent(), nullptr);
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace

// Two swatches side by side, the window drawn once.
struct SideBySide {
    Window window { Rect { 0, 0, 40, 10 } };
    // The two blue swatches cover the content completely, so red shows only where one has moved
    // away or been hidden.
    std::shared_ptr<SwatchView> content = std::make_shared<SwatchView>(Rect {}, Color::rgb(1, 0, 0));
    std::shared_ptr<SwatchView> left = std::make_shared<SwatchView>(Rect { 0, 0, 20, 10 }, Color::rgb(0, 0, 1));
    std::shared_ptr<SwatchView> right = std::make_shared<SwatchView>(Rect { 20, 0, 20, 10 }, Color::rgb(0, 0, 1));
    SideBySide()
    {
        content->addSubview(left);
        content->addSubview(right);
        window.setContentView(content);
        // Leaves each count at 1 and no marks behind, which the tests take as their starting
        // point.
        window.displayIfNeeded();
    }
    std::array<int, 3> draws() const { return { content->draws, left->draws, right->draws }; }
};

TEST(Window, DrawsAgainOnlyWhereViewsWereMarked)
{
    SideBySide s;
    EXPECT_EQ(s.draws(), (std::array { 1, 1, 1 }));

    // A part of the left swatch: the content under it draws again, the right
    // swatch does not, and the bitmap keeps what lies outside.
    s.left->setNeedsDisplayInRect({ 2, 2, 3, 3 });
    EXPECT_EQ(s.left->dirtyRect(), (Rect { 2, 2, 3, 3 }));
    EXPECT_TRUE(s.window.displayIfNeeded());
    EXPECT_EQ(s.draws(), (std::array { 2, 2, 1 }));
    EXPECT_FALSE(s.window.needsDisplay());
    // The content fills its whole bounds with red and the right swatch is not drawn again, so blue
    // here proves that the fill was clipped to the mark.
    EXPECT_EQ(s.window.bitmap()->pixelAt(30, 5), blue);

    // Moving the right swatch clears where it was: that part shows the content.
    s.right->setFrame({ 30, 0, 10, 10 });
    EXPECT_TRUE(s.window.displayIfNeeded());
    // The swatch went from x 20 to 40 down to x 30 to 40: 25 lies in the part it left, 35 in the
    // part it still covers.
    EXPECT_EQ(s.window.bitmap()->pixelAt(25, 5), red);
    EXPECT_EQ(s.window.bitmap()->pixelAt(35, 5), blue);
    EXPECT_EQ(s.window.bitmap()->pixelAt(5, 5), blue);

    // Hiding takes it away in the same way.
    s.left->setHidden(true);
    EXPECT_TRUE(s.window.displayIfNeeded());
    EXPECT_EQ(s.window.bitmap()->pixelAt(5, 5), red);
}

TEST(Window, AMarkOutsideTheBoundsOrOfAHiddenViewDrawsNothing)
{
    SideBySide s;
    // The left swatch is 20 by 10, so a mark starting at 30, 30 misses its bounds and leaves
    // nothing dirty.
    s.left->setNeedsDisplayInRect({ 30, 30, 5, 5 });
    EXPECT_FALSE(s.left->needsDisplay());
    s.left->setHidden(true);
    EXPECT_TRUE(s.window.displayIfNeeded()); // hiding it marks its place
    s.left->setNeedsDisplay(true);
    EXPECT_FALSE(s.window.displayIfNeeded());
    // The one extra draw is the content repainting the place of the hidden swatch; the later mark
    // on that swatch adds none.
    EXPECT_EQ(s.draws(), (std::array { 2, 1, 1 }));
}

TEST(Window, AWholeMarkAndAForcedDisplayDrawEverything)
{
    SideBySide s;
    s.content->setNeedsDisplay(true);
    EXPECT_TRUE(s.window.displayIfNeeded());
    EXPECT_EQ(s.draws(), (std::array { 2, 2, 2 }));
    s.window.display();
    EXPECT_EQ(s.draws(), (std::array { 3, 3, 3 }));
}

// A host's bitmap maker gives the memory the window draws into; a bitmap of
// another size, or none, leaves the window one of its own. Discarding the
// bitmap draws everything again into a new one.
TEST(Window, DrawsIntoTheBitmapItsMakerGivesWhenItFits)
{
    Window window({ 0, 0, 20, 10 });
    auto view = std::make_shared<SwatchView>(Rect {}, Color::rgb(1, 0, 0));
    window.setContentView(view);
    // The fill value differs from the red the view paints, so a word that still holds it was not
    // drawn over.
    std::vector<std::uint32_t> memory(20 * 10, 0xdeadbeef);
    struct Offer {
        const char* what;
        int width;
        int height;
        bool used;
    };
    for (const Offer& offer : { Offer { "fits", 20, 10, true }, Offer { "too small", 19, 10, false }, Offer { "none", 0, 0, false } }) {
        int asked = 0;
        window.setBitmapMaker([&](int width, int height, double scale) {
            ++asked;
            EXPECT_EQ(width, 20);
            EXPECT_EQ(height, 10);
            return BitmapContext::makeDrawingInto(memory.data(), offer.width, offer.height, 20 * 4, scale);
        });
        std::fill(memory.begin(), memory.end(), 0xdeadbeef);
        // Setting a maker drops the bitmap of the previous pass, so each offer starts without one.
        EXPECT_FALSE(window.bitmap()) << offer.what;
        EXPECT_TRUE(window.displayIfNeeded()) << offer.what; // a new bitmap draws everything
        ASSERT_TRUE(window.bitmap()) << offer.what;
        EXPECT_EQ(window.bitmap()->pixelAt(19, 9), red) << offer.what;
        EXPECT_EQ(window.bitmap()->premultipliedPixels().rows == memory.data(), offer.used) << offer.what;
        // Index 199 is the last pixel. Opaque red reads as 0xffff0000 there when the memory was
        // used; a refused offer leaves the fill untouched.
        EXPECT_EQ(memory[9 * 20 + 19], offer.used ? 0xffff0000u : 0xdeadbeefu) << offer.what;
        window.discardBitmap();
        EXPECT_TRUE(window.displayIfNeeded()) << offer.what;
        // Once for the first drawing and once after the discard: a refused offer does not stop the
        // window from asking again.
        EXPECT_EQ(asked, 2) << offer.what;
    }
    // The last maker refers to variables that ended with the loop, so it must not stay set.
    window.setBitmapMaker(nullptr);
}

TEST(Window, TheContentViewsRoundedCornersClipIt)
{
    Window window({ 0, 0, 40, 40 });
    auto content = std::make_shared<SwatchView>(Rect {}, Color::rgb(1, 0, 0));
    window.setContentView(content);
    for (bool continuous : { false, true }) {
        content->setClipCornerRadius(10);
        content->setClipCornersContinuous(continuous);
        ASSERT_TRUE(window.renderToImage());
        // The centre of the corner pixel is about 13.4 from the arc's centre at 10, 10, beyond the
        // radius of 10, so it stays fully transparent. The middle of the top edge lies on the
        // straight part and keeps its colour.
        EXPECT_EQ(window.bitmap()->pixelAt(0, 0).a, 0) << continuous;
        EXPECT_EQ(window.bitmap()->pixelAt(39, 39).a, 0) << continuous;
        EXPECT_EQ(window.bitmap()->pixelAt(20, 0), red) << continuous;
        EXPECT_EQ(window.bitmap()->pixelAt(20, 20), red) << continuous;
    }
}

} // namespace WindowTests
