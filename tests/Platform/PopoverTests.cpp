#include "Platform/UI/Button.h"
#include "Platform/UI/Popover.h"
#include "Platform/UI/PopoverFrameView.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

namespace PopoverTests {

using namespace platform;

namespace {

struct PopoverScene {
    PopoverScene(Rect anchorFrame)
    {
        window->setContentView(std::make_shared<View>());
        anchor = std::make_shared<View>(anchorFrame);
        window->contentView()->addSubview(anchor);
        popover->setContentView(std::make_shared<View>(Rect { 0, 0, 100, 60 }));
        popover->setBehavior(PopoverBehavior::transient);
        popover->setOnDidClose([this] { ++closes; });
    }

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect { 0, 0, 400, 300 });
    std::shared_ptr<View> anchor;
    std::shared_ptr<Popover> popover = std::make_shared<Popover>();
    int closes = 0;
};

} // namespace

TEST(Popover, GoesToThePreferredSideOrTheOtherWhenThereIsNoRoom)
{
    struct Case {
        const char* what;
        Rect anchor;
        RectEdge preferred;
        RectEdge shown;
    };
    const Case cases[] = {
        { "room below", { 150, 200, 40, 30 }, RectEdge::minY, RectEdge::minY },
        { "no room below", { 150, 7, 40, 30 }, RectEdge::minY, RectEdge::maxY },
        { "room above", { 150, 7, 40, 30 }, RectEdge::maxY, RectEdge::maxY },
        { "no room above", { 150, 260, 40, 30 }, RectEdge::maxY, RectEdge::minY },
    };
    for (const Case& c : cases) {
        PopoverScene scene(c.anchor);
        ASSERT_TRUE(scene.popover->show(scene.anchor->bounds(), *scene.anchor, c.preferred)) << c.what;
        EXPECT_EQ(scene.popover->shownEdge(), c.shown) << c.what;
        const Rect bubble = scene.popover->frameInRoot();
        if (c.shown == RectEdge::minY)
            EXPECT_DOUBLE_EQ(bubble.maxY(), c.anchor.minY()) << c.what;
        else
            EXPECT_DOUBLE_EQ(bubble.minY(), c.anchor.maxY()) << c.what;
        EXPECT_DOUBLE_EQ(bubble.height(), 60 + Popover::arrowLength) << c.what;
        EXPECT_DOUBLE_EQ(bubble.midX(), c.anchor.midX()) << c.what;
    }
}

TEST(Popover, StaysInsideTheWindowNearAnEdge)
{
    PopoverScene scene({ 350, 200, 24, 24 });
    ASSERT_TRUE(scene.popover->show(scene.anchor->bounds(), *scene.anchor, RectEdge::minY));
    const Rect bubble = scene.popover->frameInRoot();
    EXPECT_LE(bubble.maxX(), 400 - Popover::windowMargin);
    auto* frame = dynamic_cast<PopoverFrameView*>(scene.window->contentView()->subviews().back().get());
    ASSERT_TRUE(frame);
    // The arrow still points at the anchor's middle.
    EXPECT_DOUBLE_EQ(bubble.minX() + frame->arrowPosition(), 362);
}

TEST(Popover, AClickOutsideATransientPopoverClosesItAndDoesNothingElse)
{
    PopoverScene scene({ 150, 200, 40, 30 });
    int clicks = 0;
    auto button = Button::pushButton("Under", [&](Control&) { ++clicks; });
    button->setFrame({ 10, 10, 80, 30 });
    scene.window->contentView()->addSubview(button);
    ASSERT_TRUE(scene.popover->show(scene.anchor->bounds(), *scene.anchor, RectEdge::minY));

    const Rect bubble = scene.popover->frameInRoot();
    EXPECT_FALSE(scene.window->mouseDown({ bubble.midX(), bubble.midY() }));
    EXPECT_TRUE(scene.popover->isShown());
    EXPECT_TRUE(scene.window->mouseDown({ 50, 25 }));
    EXPECT_FALSE(scene.popover->isShown());
    EXPECT_EQ(scene.closes, 1);
    EXPECT_EQ(clicks, 0);
    // With the popover gone the same click reaches the button.
    EXPECT_TRUE(scene.window->mouseDown({ 50, 25 }));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene.closes, 1);
}

TEST(Popover, AnApplicationDefinedPopoverClosesOnlyWhenAsked)
{
    PopoverScene scene({ 150, 200, 40, 30 });
    scene.popover->setBehavior(PopoverBehavior::applicationDefined);
    ASSERT_TRUE(scene.popover->show(scene.anchor->bounds(), *scene.anchor, RectEdge::minY));
    scene.window->mouseDown({ 5, 5 });
    EXPECT_TRUE(scene.popover->isShown());
    scene.popover->close();
    scene.popover->close();
    EXPECT_EQ(scene.closes, 1);
    // A view in no tree has nowhere to show it.
    View loose({ 0, 0, 10, 10 });
    EXPECT_FALSE(scene.popover->show(loose.bounds(), loose, RectEdge::minY));
}

TEST(Popover, DroppingAShownPopoverTakesItsBubbleAway)
{
    PopoverScene scene({ 150, 200, 40, 30 });
    ASSERT_TRUE(scene.popover->show(scene.anchor->bounds(), *scene.anchor, RectEdge::minY));
    const auto before = scene.window->contentView()->subviews().size();
    scene.popover.reset();
    EXPECT_EQ(scene.window->contentView()->subviews().size(), before - 1);
    EXPECT_EQ(scene.closes, 0);
}

} // namespace PopoverTests
