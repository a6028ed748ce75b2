/*
 * Checks the view tree: window membership, resizing with the superview, hit testing, drawing and
 * redraw marks. ProbeView is the tool for it, writing its window callbacks to a log shared by
 * several probes and counting its draws. Drawing goes to a recording context, whose operations are
 * compared after their transforms, so a rectangle shows where it really lands.
 */
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ViewTests {

using namespace platform;

namespace {

using Log = std::vector<std::string>;

// Logs its window moves and fills its bounds when drawn.
class ProbeView : public View {
public:
    // The log is not owned and must outlive the probe. Without one, the probe keeps silent.
    ProbeView(std::string name, Rect frame, Log* log = nullptr)
        : View(frame)
        , m_name(std::move(name))
        , m_log(log)
    {
        setIdentifier(m_name);
    }

    void viewWillMoveToWindow(Window* newWindow) override
    {
        // window() still gives the old window at this point, so "(had)" marks a view that is told
        // before it has left.
        if (m_log)
            m_log->push_back(m_name + (newWindow ? " will join" : " will leave") + (window() ? " (had)" : ""));
    }
    void viewDidMoveToWindow() override
    {
        if (m_log)
            m_log->push_back(m_name + (window() ? " did join" : " did leave"));
    }
    void drawRect(Rect) override
    {
        ++draws;
        // Outside of drawing there is no current context. The draw is counted all the same.
        if (auto* context = GraphicsContext::current())
            context->fillRect(bounds());
    }

    int draws = 0;

private:
    std::string m_name;
    Log* m_log;
};

std::shared_ptr<ProbeView> probe(std::string name, Rect frame, Log* log = nullptr)
{
    return std::make_shared<ProbeView>(std::move(name), frame, log);
}

TEST(View, WindowMembershipReachesEverySubviewOnAddAndRemove)
{
    // Declared first so that it is destroyed last: the window holds the root, and the probes keep
    // a plain pointer to this log.
    Log log;
    Window window({ 0, 0, 100, 100 });
    auto root = probe("root", {}, &log);
    window.setContentView(root);
    auto parent = probe("parent", { 0, 0, 50, 50 }, &log);
    parent->addSubview(probe("child", { 0, 0, 10, 10 }, &log));
    // Joining the window has already made the root write to the log; only the moves below are of
    // interest.
    log.clear();

    root->addSubview(parent);
    // Before the move the superview is told first, after it the subviews are. The same order holds
    // for leaving.
    EXPECT_EQ(log, (Log { "parent will join", "child will join", "child did join", "parent did join" }));
    EXPECT_EQ(parent->subviews()[0]->window(), &window);

    log.clear();
    parent->removeFromSuperview();
    // The view is still in the tree (and the window) while it is told it leaves.
    EXPECT_EQ(log, (Log { "parent will leave (had)", "child will leave (had)", "child did leave", "parent did leave" }));
    EXPECT_EQ(parent->superview(), nullptr);
    // The child is still in its parent but has lost the window, since membership follows the whole
    // subtree.
    EXPECT_EQ(parent->subviews()[0]->window(), nullptr);
    EXPECT_TRUE(root->subviews().empty());
}

TEST(View, MovingWithinTheSameWindowSendsNoWindowCallbacks)
{
    Log log;
    Window window({ 0, 0, 100, 100 });
    auto root = probe("root", {});
    window.setContentView(root);
    auto a = probe("a", { 0, 0, 50, 50 });
    auto b = probe("b", { 0, 0, 50, 50 }, &log);
    root->addSubview(a);
    root->addSubview(b);
    log.clear();
    // No removal is needed first: adding a view takes it out of its old superview, which leaves
    // the root with "a" alone.
    a->addSubview(b);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(b->superview(), a.get());
    EXPECT_EQ(root->subviews().size(), 1u);
}

TEST(View, AddingAnAncestorOrItselfIsIgnored)
{
    auto parent = probe("parent", {});
    auto child = probe("child", {});
    parent->addSubview(child);
    // Accepting this would make a ring of views that own each other, and any walk up or down the
    // tree would never end.
    child->addSubview(parent);
    child->addSubview(child);
    EXPECT_EQ(parent->superview(), nullptr);
    EXPECT_TRUE(child->subviews().empty());
}

TEST(View, SubviewThatOutlivesItsSuperviewForgetsIt)
{
    auto child = probe("child", {});
    {
        // The inner scope destroys the window and the parent while the test still holds the child.
        Window window({ 0, 0, 10, 10 });
        auto parent = probe("parent", {});
        parent->addSubview(child);
        window.setContentView(parent);
        EXPECT_EQ(child->window(), &window);
    }
    // A superview does not live on for the sake of its subviews, so the child's link must be
    // cleared or it would point to a destroyed view.
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->window(), nullptr);
}

struct AutoresizingCase {
    const char* name;
    unsigned mask;
    Rect expected; // subview (10, 20, 30, 40) in a 100 × 100 superview grown to 200 × 150
};

TEST(View, AutoresizingSharesTheChangeAmongFlexibleParts)
{
    // The superview grows by 100 in width and 50 in height. With both leading margins flexible,
    // the origin takes it all: 10 + 100 = 110 and 20 + 50 = 70. With all parts flexible, the
    // height is split as 20 : 40 : 40, which adds 10 to the lower margin and 20 to the height,
    // giving y 30 and height 60.
    const AutoresizingCase cases[] = {
        { "fixed keeps its distance to the bottom left", AutoresizingMask::notSizable, { 10, 20, 30, 40 } },
        { "flexible size takes all", AutoresizingMask::widthSizable | AutoresizingMask::heightSizable, { 10, 20, 130, 90 } },
        { "flexible leading margins pin to the top right", AutoresizingMask::minXMargin | AutoresizingMask::minYMargin, { 110, 70, 30, 40 } },
        { "flexible trailing margins pin to the bottom left", AutoresizingMask::maxXMargin | AutoresizingMask::maxYMargin, { 10, 20, 30, 40 } },
        // Width 100 split as 10 : 30 : 60 among margin, width and margin.
        { "all flexible share in proportion", AutoresizingMask::all, { 20, 30, 60, 60 } },
    };
    for (const auto& c : cases) {
        auto parent = probe("parent", { 0, 0, 100, 100 });
        auto child = probe("child", { 10, 20, 30, 40 });
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // The change of size is what moves the subview, so mask and superview have to be set
        // before it.
        parent->setFrameSize({ 200, 150 });
        EXPECT_EQ(child->frame(), c.expected) << c.name;
    }
}

TEST(View, AutoresizingNeverMakesANegativeSizeAndCanBeTurnedOff)
{
    auto parent = probe("parent", { 0, 0, 100, 100 });
    auto child = probe("child", { 0, 0, 20, 20 });
    child->setAutoresizingMask(AutoresizingMask::widthSizable | AutoresizingMask::heightSizable);
    parent->addSubview(child);
    parent->setFrameSize({ 10, 10 });
    // The superview shrinks by 90, which would leave 20 - 90 = -70, so the size stops at 0.
    EXPECT_EQ(child->frame().size, (Size { 0, 0 }));

    parent->setAutoresizesSubviews(false);
    parent->setFrameSize({ 300, 300 });
    // The superview grew from 10 to 300, yet with autoresizing off the subview stays as it was.
    EXPECT_EQ(child->frame().size, (Size { 0, 0 }));
}

// A small tree with an overlay across all of it. Frames are relative to the superview, and a
// subview added later lies in front of those added earlier.
struct HitFixture : ::testing::Test {
    std::shared_ptr<ProbeView> root = probe("root", { 0, 0, 100, 100 });
    std::shared_ptr<ProbeView> back = probe("back", { 10, 10, 50, 50 });
    std::shared_ptr<ProbeView> inner = probe("inner", { 5, 5, 10, 10 });
    std::shared_ptr<ProbeView> overlay = probe("overlay", { 0, 0, 100, 100 });

    void SetUp() override
    {
        root->addSubview(back);
        back->addSubview(inner);
        overlay->setHitTestingDisabled(true);
        // This child does not turn off hit testing itself, so the tests also show that the
        // overlay's setting covers its subtree.
        overlay->addSubview(probe("overlayChild", { 0, 0, 100, 100 }));
        root->addSubview(overlay); // on top of everything
    }
};

TEST_F(HitFixture, OverlayIsNeverHitAndClicksReachWhatLiesUnderIt)
{
    EXPECT_EQ(root->hitTest({ 20, 20 }), inner.get()); // inner sits at 15...25 in root
    // Inside the back view, which reaches from 10 to 60, but outside the inner one. The point
    // below misses both and falls to the root, and the last one lies outside the root itself.
    EXPECT_EQ(root->hitTest({ 40, 40 }), back.get());
    EXPECT_EQ(root->hitTest({ 80, 80 }), root.get());
    EXPECT_EQ(root->hitTest({ 150, 50 }), nullptr);
}

TEST_F(HitFixture, HiddenViewsAreNotHitAndFrontMostWins)
{
    // Hiding the back view takes its inner view out of hit testing as well, though that one is not
    // marked hidden.
    back->setHidden(true);
    EXPECT_EQ(root->hitTest({ 20, 20 }), root.get());
    back->setHidden(false);
    overlay->setHitTestingDisabled(false);
    // With the overlay open to hits, its child covers the point and wins over the inner view,
    // which lies further back.
    EXPECT_EQ(root->hitTest({ 20, 20 })->identifier(), "overlayChild");
}

TEST_F(HitFixture, FindsViewsByIdentifier)
{
    EXPECT_EQ(root->findViewWithIdentifier("inner"), inner.get());
    EXPECT_EQ(root->findViewWithIdentifier("nobody"), nullptr);
}

TEST(View, DisplayDrawsVisibleSubviewsAtTheirFramesWithClipAndAlpha)
{
    auto root = probe("root", { 0, 0, 100, 100 });
    auto shown = probe("shown", { 10, 20, 30, 40 });
    auto hidden = probe("hidden", { 50, 50, 10, 10 });
    shown->setAlphaValue(0.5);
    hidden->setHidden(true);
    root->addSubview(shown);
    root->addSubview(hidden);

    RecordingGraphicsContext context({ 100, 100 });
    root->display(context);

    EXPECT_EQ(root->draws, 1);
    EXPECT_EQ(shown->draws, 1);
    EXPECT_EQ(hidden->draws, 0);
    auto fills = context.operations(RecordedOperation::Kind::fillRect);
    ASSERT_EQ(fills.size(), 2u);
    // The root fills first, so the subview is painted over it.
    EXPECT_EQ(fills[0].transformedRect(), (Rect { 0, 0, 100, 100 }));
    EXPECT_EQ(fills[1].transformedRect(), (Rect { 10, 20, 30, 40 }));
    auto clips = context.operations(RecordedOperation::Kind::clip);
    // There is a clip for the subview only; the view on which display is called adds none.
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].transformedRect(), (Rect { 10, 20, 30, 40 }));
    auto layers = context.operations(RecordedOperation::Kind::beginTransparencyLayer);
    // Only the half transparent view needs a layer. The root, at full alpha, draws without one.
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_DOUBLE_EQ(layers[0].layerAlpha, 0.5);
    // Every saved state was restored, and below, no context stays current once drawing is over.
    EXPECT_EQ(context.saveDepth(), 0u);
    EXPECT_EQ(GraphicsContext::current(), nullptr);
}

TEST(View, NeedsDisplayIsClearedByDrawingAndIgnoresHiddenSubviews)
{
    auto root = probe("root", { 0, 0, 100, 100 });
    auto child = probe("child", { 0, 0, 10, 10 });
    root->addSubview(child);
    RecordingGraphicsContext context({ 100, 100 });
    root->display(context);
    EXPECT_FALSE(root->needsDisplayInTree());

    child->setNeedsDisplay(true);
    EXPECT_TRUE(root->needsDisplayInTree());
    // The mark stays on the child. Only the question about the whole tree looks further down.
    EXPECT_FALSE(root->needsDisplay());
    child->setHidden(true); // hiding marks the root: what was under the child shows again
    // Drawing passes over the hidden child, so its mark is not cleared, and the tree no longer
    // counts it.
    root->display(context);
    EXPECT_FALSE(root->needsDisplayInTree());
    EXPECT_TRUE(child->needsDisplay()); // still waiting for the moment it is shown
}

TEST(View, AlphaIsLimitedAndAccessibilityIsData)
{
    View view;
    view.setAlphaValue(3);
    EXPECT_EQ(view.alphaValue(), 1);
    view.setAlphaValue(-1);
    EXPECT_EQ(view.alphaValue(), 0);
    // Not a number fails every comparison, so limiting by comparisons alone might let it through.
    // The view becomes fully opaque instead.
    view.setAlphaValue(std::nan(""));
    EXPECT_EQ(view.alphaValue(), 1);

    view.setAccessibilityLabel("Done");
    view.setAccessibilityRole("button");
    view.setAccessibilityElement(true);
    EXPECT_EQ(view.accessibilityLabel(), "Done");
    EXPECT_EQ(view.accessibilityRole(), "button");
    EXPECT_TRUE(view.isAccessibilityElement());
}

} // namespace

TEST(View, BoundsOriginShiftsOnlyTheViewsOwnContent)
{
    // A clip view scrolled by 100 points shows its document's upper half: the
    // document rectangle at y 100 lands at the bottom of the window.
    auto root = std::make_shared<View>(Rect { 0, 0, 100, 100 });
    auto clip = std::make_shared<View>(Rect { 0, 0, 100, 100 });
    auto document = std::make_shared<View>(Rect { 0, 0, 100, 200 });
    auto marker = std::make_shared<ProbeView>("marker", Rect { 0, 100, 10, 10 });
    document->addSubview(marker);
    clip->addSubview(document);
    // Moves what is inside the clip view but not the clip view itself: the marker at y 100 in the
    // document is drawn at 100 - 100 = 0.
    clip->setBoundsOrigin({ 0, 100 });
    root->addSubview(clip);

    RecordingGraphicsContext context;
    root->display(context);
    auto fills = context.operations(RecordedOperation::Kind::fillRect);
    // Plain views fill nothing, so the one fill is the marker's.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].transformedRect(), (Rect { 0, 0, 10, 10 }));
}

} // namespace ViewTests
