/*
 * Checks how a scroll view limits its scroll point, what part of the document it then draws, and
 * where the scroller and document lie in each layout direction. Most cases start from makeForm and
 * compare frames directly; the drawing cases put the view in a window, display it and read single
 * pixels of its bitmap. Coordinates run upwards from the bottom left, while bitmap rows count from
 * the top.
 */
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <limits>

namespace ScrollViewTests {

using namespace platform;

namespace {

class Swatch : public View {
public:
    Swatch(Rect frame, Color color) : View(frame), m_color(color) { }
    // Fills its whole bounds whatever part was asked for, so each of its visible pixels has the
    // plain color.
    void drawRect(Rect) override
    {
        auto* context = GraphicsContext::current();
        context->setFillColor(m_color);
        context->fillRect(bounds());
    }

private:
    Color m_color;
};

// An options form's shape: a 512 × 225 scroll view over a 490-wide document.
std::shared_ptr<ScrollView> makeForm(double documentHeight)
{
    auto scroll = std::make_shared<ScrollView>(Rect { 0, 0, 512, 225 });
    scroll->setHasVerticalScroller(true);
    scroll->setDocumentView(std::make_shared<View>(Rect { 0, 0, 490, documentHeight }));
    return scroll;
}

const PixelRGBA8 red { 255, 0, 0, 255 };

TEST(ScrollView, TheScrollPointStaysWithinTheDocument)
{
    struct Case {
        double documentHeight;
        Point asked;
        Point expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // For a height of 240 the limit is 15, so 100 becomes 15 and -4 becomes 0. The x of 30 also
    // becomes 0, as the document is narrower than the view. A height of 100 would give a limit of
    // -125, which must not turn into a negative scroll point. NaN falls back to 0.
    const Case cases[] = {
        { 240, { 0, 15 }, { 0, 15 } },
        { 240, { 0, 100 }, { 0, 15 } },
        { 240, { 30, -4 }, { 0, 0 } },
        { 225, { 0, 0 }, { 0, 0 } },
        { 100, { 0, 50 }, { 0, 0 } },
        { 240, { nan, nan }, { 0, 0 } },
    };
    for (const auto& c : cases) {
        auto scroll = makeForm(c.documentHeight);
        scroll->scrollToPoint(c.asked);
        EXPECT_EQ(scroll->scrollPoint(), c.expected) << c.documentHeight << " " << c.asked.y;
        EXPECT_EQ(scroll->documentVisibleRect().origin, c.expected);
    }
}

TEST(ScrollView, ScrollingToTheTopShowsTheDocumentsTopRows)
{
    Window window({ 0, 0, 512, 225 });
    auto scroll = makeForm(240);
    // Without a background, pixels that no swatch covers keep an alpha of 0, which the checks
    // below rely on.
    scroll->setDrawsBackground(false);
    // Red at the document's top 15 points, blue at its bottom 15.
    scroll->documentView()->addSubview(std::make_shared<Swatch>(Rect { 0, 225, 490, 15 }, Color::rgb(1, 0, 0)));
    scroll->documentView()->addSubview(std::make_shared<Swatch>(Rect { 0, 0, 490, 15 }, Color::rgb(0, 0, 1)));
    window.setContentView(scroll);
    // Shows document heights 15 to 240. Row 5 is then at about 234, inside the red strip from 225
    // to 240, and row 224 is just above the blue strip. Back at 0 the view shows 0 to 225, so the
    // blue is in and the red is out.
    scroll->scrollToPoint({ 0, 15 });
    ASSERT_TRUE(window.display());
    const BitmapContext& bitmap = *window.bitmap();
    EXPECT_EQ(bitmap.pixelAt(100, 5), (PixelRGBA8 { 255, 0, 0, 255 })); // top row of the window
    EXPECT_EQ(bitmap.pixelAt(100, 224).a, 0);                           // the blue rows are scrolled out
    scroll->scrollToPoint({ 0, 0 });
    ASSERT_TRUE(window.display());
    EXPECT_EQ(window.bitmap()->pixelAt(100, 5).a, 0);
    EXPECT_EQ(window.bitmap()->pixelAt(100, 224), (PixelRGBA8 { 0, 0, 255, 255 }));
}

TEST(ScrollView, ANewDocumentStartsAtTheOrigin)
{
    auto scroll = makeForm(400);
    // 100 lies within the limit of 400 - 225 = 175, so the view has really scrolled before the new
    // document arrives.
    scroll->scrollToPoint({ 0, 100 });
    scroll->setDocumentView(std::make_shared<View>(Rect { 0, 0, 490, 400 }));
    EXPECT_EQ(scroll->scrollPoint(), (Point { 0, 0 }));
    EXPECT_EQ(scroll->documentView()->frame().origin, (Point { 0, 0 }));
}

// The options form's shape over a document that is red all over.
TEST(ScrollView, TheScrollerIsOnTheTrailingEdgeAndTheDocumentClearOfIt)
{
    struct Case {
        LayoutDirection direction;
        double scrollerX;
        double documentX;
        int knobColumn;     // a pixel column the scroller's knob covers
        int emptyColumn;    // between the scroller and the document
        int documentColumn; // the document's first columns
    };
    // From left to right the document covers 0 to 490 and the scroller starts at 504, so column
    // 497 lies between them. From right to left the document starts at 512 - 490 = 22, with the
    // scroller at 1 and column 15 between.
    const Case cases[] = {
        { LayoutDirection::leftToRight, 504, 0, 507, 497, 4 },
        { LayoutDirection::rightToLeft, 1, 22, 4, 15, 30 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction == LayoutDirection::rightToLeft ? "right to left" : "left to right");
        Window window({ 0, 0, 512, 225 });
        auto scroll = makeForm(400);
        scroll->setDrawsBackground(false);
        scroll->setDocumentView(std::make_shared<Swatch>(Rect { 0, 0, 490, 400 }, Color::rgb(1, 0, 0)));
        scroll->setUserInterfaceLayoutDirection(c.direction);
        window.setContentView(scroll);
        // 175 is the furthest scroll for a height of 400, which puts the knob at row 10, where the
        // pixels are read.
        scroll->scrollToPoint({ 0, 175 }); // the knob at the top
        ASSERT_TRUE(window.display());
        const auto& bitmap = *window.bitmap();
        // Takes the first subview that is not the content view to be the scroller.
        const auto scroller = std::find_if(scroll->subviews().begin(), scroll->subviews().end(), [&](const auto& view) { return view.get() != &scroll->contentView(); });
        ASSERT_NE(scroller, scroll->subviews().end());
        EXPECT_EQ((*scroller)->frame().minX(), c.scrollerX);
        EXPECT_EQ(scroll->documentView()->frame().minX(), c.documentX);
        // The knob shows where the scroller is, with nothing of the document
        // under it: the room the document leaves lies on the scroller's side.
        EXPECT_NE(bitmap.pixelAt(c.knobColumn, 10), red);
        // Needed beside the check against red, which a wholly transparent pixel would pass as
        // well.
        EXPECT_GT(bitmap.pixelAt(c.knobColumn, 10).a, 0);
        EXPECT_EQ(bitmap.pixelAt(c.emptyColumn, 10).a, 0);
        EXPECT_EQ(bitmap.pixelAt(c.documentColumn, 10), red);
    }
}

TEST(ScrollView, AChangedDirectionMovesTheScrollerAndTheDocument)
{
    Window window({ 0, 0, 512, 225 });
    auto scroll = makeForm(400);
    window.setContentView(scroll);
    EXPECT_EQ(scroll->documentView()->frame().minX(), 0);
    // Set after the view has been laid out from left to right, so the change itself must move the
    // document to 22 and ask for a new display.
    window.contentView()->setUserInterfaceLayoutDirection(LayoutDirection::rightToLeft);
    EXPECT_EQ(scroll->documentView()->frame().minX(), 22);
    EXPECT_TRUE(scroll->needsDisplay());
}

} // namespace

} // namespace ScrollViewTests
