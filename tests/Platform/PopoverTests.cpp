/*
 * Shows popovers against anchor views in a window and checks where the bubble lands, which clicks
 * and keys close it, and how often the close callback runs. A scene supplies the window, anchor
 * and popover, and its test driver clicks in window coordinates. The placement tests compare the
 * bubble's frame directly with the anchor's, with y growing upward. The later tests open a second
 * popover from a view inside the first one, which must already be shown, since a view outside a
 * tree cannot anchor anything.
 */
#include "Platform/UI/Button.h"
#include "Platform/UI/KeyEvent.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/Popover.h"
#include "Platform/UI/PopoverFrameView.h"
#include "Platform/UI/UITestDriver.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

namespace PopoverTests {

using namespace platform;

namespace {

// A 400 by 300 window with one anchor and a transient popover holding 100 by 60 content. The close
// callback captures this, so a scene must not be copied or moved.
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

    // Members are initialized in declaration order, before the constructor body runs. The window
    // therefore has to stay declared above the driver, which is bound to it.
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect { 0, 0, 400, 300 });
    std::shared_ptr<View> anchor;
    std::shared_ptr<Popover> popover = std::make_shared<Popover>();
    int closes = 0;
    UITestDriver person { *window };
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
    // The bubble needs 60 points plus the arrow. An anchor at y 7 leaves only 7 points below it,
    // and one from 260 to 290 leaves only 10 above it in the 300 high window, so both of those
    // flip to the other side.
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
        // A bubble on the minY side hangs below the anchor, so its top meets the anchor's bottom.
        // On the maxY side its bottom meets the anchor's top.
        if (c.shown == RectEdge::minY)
            EXPECT_DOUBLE_EQ(bubble.maxY(), c.anchor.minY()) << c.what;
        else
            EXPECT_DOUBLE_EQ(bubble.minY(), c.anchor.maxY()) << c.what;
        EXPECT_DOUBLE_EQ(bubble.height(), 60 + Popover::arrowLength) << c.what;
        // The anchor's middle is x 170, far enough from both sides of the window for the bubble to
        // stay centred.
        EXPECT_DOUBLE_EQ(bubble.midX(), c.anchor.midX()) << c.what;
    }
}

TEST(Popover, StaysInsideTheWindowNearAnEdge)
{
    // The anchor's middle is 350 + 12 = 362. A bubble 100 wide centred there would end at 412,
    // past the window's right side at 400, so it has to shift left.
    PopoverScene scene({ 350, 200, 24, 24 });
    ASSERT_TRUE(scene.popover->show(scene.anchor->bounds(), *scene.anchor, RectEdge::minY));
    const Rect bubble = scene.popover->frameInRoot();
    EXPECT_LE(bubble.maxX(), 400 - Popover::windowMargin);
    // The bubble is added as the content view's last subview, which puts it in front of the
    // others.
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
    // The button covers x 10 to 90 and y 10 to 40, so the clicks at (50, 25) hit it. The bubble is
    // centred on x 170 and stays clear of that point.
    button->setFrame({ 10, 10, 80, 30 });
    scene.window->contentView()->addSubview(button);
    ASSERT_TRUE(scene.popover->show(scene.anchor->bounds(), *scene.anchor, RectEdge::minY));

    const Rect bubble = scene.popover->frameInRoot();
    EXPECT_FALSE(scene.person.clickAt({ bubble.midX(), bubble.midY() }));
    EXPECT_TRUE(scene.popover->isShown());
    // The closing click reports that it was handled even though the button's action does not run.
    EXPECT_TRUE(scene.person.clickAt({ 50, 25 }));
    EXPECT_FALSE(scene.popover->isShown());
    EXPECT_EQ(scene.closes, 1);
    EXPECT_EQ(clicks, 0);
    // With the popover gone the same click reaches the button.
    EXPECT_TRUE(scene.person.clickAt({ 50, 25 }));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene.closes, 1);
}

TEST(Popover, AnApplicationDefinedPopoverClosesOnlyWhenAsked)
{
    PopoverScene scene({ 150, 200, 40, 30 });
    scene.popover->setBehavior(PopoverBehavior::applicationDefined);
    ASSERT_TRUE(scene.popover->show(scene.anchor->bounds(), *scene.anchor, RectEdge::minY));
    scene.person.clickAt({ 5, 5 });
    EXPECT_TRUE(scene.popover->isShown());
    scene.popover->close();
    // A second close finds nothing shown and must not run the callback again, so the count stays
    // at 1.
    scene.popover->close();
    EXPECT_EQ(scene.closes, 1);
    // A view in no tree has nowhere to show it.
    View loose({ 0, 0, 10, 10 });
    EXPECT_FALSE(scene.popover->show(loose.bounds(), loose, RectEdge::minY));
}

// A menu opened from inside a transient popover belongs to it: a press in
// the menu closes neither, one in the popover beside the menu closes the
// menu, one outside both closes both, and closing the popover takes the menu.
TEST(Popover, WhatATransientPopoverOpenedClosesWithIt)
{
    // The anchor sits high in the window to leave room below it for the popover and, below that,
    // for the menu.
    PopoverScene scene({ 150, 250, 40, 30 });
    auto opener = std::make_shared<View>(Rect { 10, 10, 30, 20 });
    scene.popover->contentView()->addSubview(opener);
    auto menu = std::make_shared<Popover>();
    menu->setContentView(std::make_shared<View>(Rect { 0, 0, 60, 40 }));
    menu->setBehavior(PopoverBehavior::transient);
    int menuCloses = 0;
    menu->setOnDidClose([&] { ++menuCloses; });
    // Restores the state a case starts from. The popover is shown again only if the last case
    // closed it, while the menu is shown each time, even if it is still open.
    const auto open = [&] {
        if (!scene.popover->isShown()) {
            ASSERT_TRUE(scene.popover->show(scene.anchor->bounds(), *scene.anchor, RectEdge::minY));
        }
        ASSERT_TRUE(menu->show(opener->bounds(), *opener, RectEdge::minY));
    };
    open();
    // The test point lies 2 points above the menu's bottom. If the popover covered it too, the
    // first case could not tell a press in the menu from one in the popover.
    const Rect inMenu = menu->frameInRoot();
    ASSERT_FALSE(scene.popover->frameInRoot().contains({ inMenu.midX(), inMenu.minY() + 2 })) << "the fixture's menu hangs out of the popover";

    struct Case {
        const char* what;
        Point at;
        bool popoverStays;
        bool menuStays;
    };
    // Both frames are measured once, so the cases rely on a reopened popover or menu landing in
    // the same place.
    const Rect popoverBubble = scene.popover->frameInRoot();
    const Case cases[] {
        { "in the menu, outside the popover", { inMenu.midX(), inMenu.minY() + 2 }, true, true },
        { "in the popover beside the menu", { popoverBubble.maxX() - 4, popoverBubble.maxY() - 4 }, true, false },
        { "outside both", { 5, 5 }, false, false },
    };
    for (const Case& c : cases) {
        open();
        scene.person.clickAt(c.at);
        EXPECT_EQ(scene.popover->isShown(), c.popoverStays) << c.what;
        EXPECT_EQ(menu->isShown(), c.menuStays) << c.what;
    }
    // The first case closes nothing, the second closes the menu and the third closes both, which
    // makes 2. Showing the menu again while it is open adds no close.
    EXPECT_EQ(menuCloses, 2);
    open();
    scene.popover->close();
    EXPECT_FALSE(menu->isShown()) << "closing the popover closes its menu";
    EXPECT_EQ(menuCloses, 3);
}

// Escape is the front-most transient popover's first: the menu closes, then
// the popover, and only then does the window's own Escape run.
TEST(Popover, EscapeClosesTheFrontTransientPopoverBeforeTheWindowHearsIt)
{
    // Only the popover is taken from the scene. It is shown in the panel below, because the panel
    // is what receives the key events.
    PopoverScene scene({ 150, 250, 40, 30 });
    auto panel = std::make_shared<Panel>(Rect { 0, 0, 400, 300 });
    panel->setContentView(std::make_shared<View>());
    auto anchor = std::make_shared<View>(Rect { 150, 250, 40, 30 });
    panel->contentView()->addSubview(anchor);
    int cancels = 0;
    auto cancel = Button::pushButton("Cancel", [&](Control&) { ++cancels; });
    // Gives the panel an Escape handler of its own. The counter then shows whether a key press got
    // past the popovers.
    cancel->setKeyEquivalent(Button::escapeKeyEquivalent);
    panel->contentView()->addSubview(cancel);
    auto opener = std::make_shared<View>(Rect { 10, 10, 30, 20 });
    scene.popover->contentView()->addSubview(opener);
    ASSERT_TRUE(scene.popover->show(anchor->bounds(), *anchor, RectEdge::minY));
    auto menu = std::make_shared<Popover>();
    menu->setContentView(std::make_shared<View>(Rect { 0, 0, 60, 40 }));
    menu->setBehavior(PopoverBehavior::transient);
    // The menu has to be shown after the popover, because the opener joins the panel's tree only
    // when the popover's content is shown.
    ASSERT_TRUE(menu->show(opener->bounds(), *opener, RectEdge::minY));

    const auto escape = [&] { return panel->sendEvent(KeyEvent::named(Key::escape)); };
    EXPECT_TRUE(escape());
    EXPECT_FALSE(menu->isShown());
    EXPECT_TRUE(scene.popover->isShown());
    EXPECT_TRUE(escape());
    EXPECT_FALSE(scene.popover->isShown());
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(escape());
    EXPECT_EQ(cancels, 1);
}

TEST(Popover, DroppingAShownPopoverTakesItsBubbleAway)
{
    PopoverScene scene({ 150, 200, 40, 30 });
    ASSERT_TRUE(scene.popover->show(scene.anchor->bounds(), *scene.anchor, RectEdge::minY));
    // Counted while the bubble is up, so exactly one subview has to go.
    const auto before = scene.window->contentView()->subviews().size();
    scene.popover.reset();
    EXPECT_EQ(scene.window->contentView()->subviews().size(), before - 1);
    // Destroying the popover removes its bubble without running the close callback, unlike
    // close().
    EXPECT_EQ(scene.closes, 0);
}

} // namespace PopoverTests
