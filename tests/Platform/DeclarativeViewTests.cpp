/*
 * Tests the views that lay themselves out from proposals and an environment, along with pointer
 * handling, timelines and shapes. Layout tests build a small tree, set the direction on its root,
 * give the root a size and compare exact frames; y runs upwards, so the top of a column has the
 * largest y. Pointer tests put views in a window and act on it through a UITestDriver. Tests that
 * depend on time use ClockFixture, which puts a virtual clock behind the main run loop, so time
 * passes only when a test runs the loop.
 */
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/VirtualClock.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ShapePaths.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/OverlayView.h"
#include "Platform/UI/PickerView.h"
#include "Platform/UI/PointerTracker.h"
#include "Platform/UI/ShapeView.h"
#include "Platform/UI/StackView.h"
#include "Platform/UI/TimelineView.h"
#include "Platform/UI/ToggleView.h"
#include "Platform/UI/UITestDriver.h"
#include "Platform/UI/Window.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace DeclarativeViewTests {

using namespace platform;

namespace {

// A child of a fixed ideal size.
std::shared_ptr<FrameView> box(double width, double height)
{
    // With no child inside and both lengths fixed, the frame keeps its size whatever it is
    // offered. Tests use it as a rigid block.
    FrameView::Limits limits;
    limits.width = width;
    limits.height = height;
    return std::make_shared<FrameView>(nullptr, limits);
}

ViewEnvironment environmentWith(LayoutDirection direction)
{
    ViewEnvironment environment;
    environment.layoutDirection = direction;
    return environment;
}

// [a 20] spacer [b 30] in 100 points with 5 between: the spacer takes the
// rest (100 - 50 - 10 = 40); right to left mirrors every frame.
TEST(StackView, ARowPlacesChildrenFromTheLeadingEdgeAndSpacersTakeTheRest)
{
    // Right to left, each x becomes 100 - x - width: a goes from 0 to 80, the spacer from 25 to 35
    // and b from 70 to 0.
    struct Case {
        LayoutDirection direction;
        double aX, spacerX, bX;
    };
    for (const auto& c : { Case { LayoutDirection::leftToRight, 0, 25, 70 }, Case { LayoutDirection::rightToLeft, 80, 35, 0 } }) {
        SCOPED_TRACE(c.direction == LayoutDirection::rightToLeft ? "right to left" : "left to right");
        auto a = box(20, 10);
        auto spacer = std::make_shared<SpacerView>();
        auto b = box(30, 16);
        StackView row(StackAxis::horizontal, { a, spacer, b }, 5);
        row.setRootEnvironment(environmentWith(c.direction));
        // 20 + 30 plus two gaps of 5 is 60. The spacer has no length of its own here, but still
        // has a gap on either side.
        EXPECT_EQ(row.frame().size, (Size { 60, 16 })); // ideal: no room for the spacer
        row.setFrameSize({ 100, 16 });
        // The row is 16 high and a is 10, so (16 - 10) / 2 = 3 is left below it. The spacer is
        // stretched over the full height instead.
        EXPECT_EQ(a->frame(), (Rect { c.aX, 3, 20, 10 })); // centred across
        EXPECT_EQ(spacer->frame(), (Rect { c.spacerX, 0, 40, 16 }));
        EXPECT_EQ(b->frame(), (Rect { c.bX, 0, 30, 16 }));
    }
}

TEST(StackView, AColumnRunsFromTheTopAndLeadingAlignmentFollowsTheDirection)
{
    for (const auto direction : { LayoutDirection::leftToRight, LayoutDirection::rightToLeft }) {
        auto a = box(20, 10);
        auto b = box(40, 30);
        StackView column(StackAxis::vertical, { a, std::make_shared<SpacerView>(4), b }, 0, StackAlignment::leading);
        column.setRootEnvironment(environmentWith(direction));
        // The width is that of the widest child; the height is 10 + 30 plus the spacer's minimum
        // of 4.
        EXPECT_EQ(column.frame().size, (Size { 40, 44 }));
        column.setFrameSize({ 40, 60 });
        const double aX = direction == LayoutDirection::rightToLeft ? 20 : 0;
        // In a height of 60, a ends at the top and so starts at 60 - 10 = 50, while b rests at 0
        // and the spacer grows from 4 to 20. Right to left, the 20 wide a moves to 40 - 20 = 20; b
        // fills the width and stays.
        EXPECT_EQ(a->frame(), (Rect { aX, 50, 20, 10 }));
        EXPECT_EQ(b->frame(), (Rect { 0, 0, 40, 30 }));
    }
}

TEST(StackView, FlexibleChildrenShareTheRoomEquallyAndNestedStacksFollow)
{
    FrameView::Limits fill;
    // An infinite maximum makes the frame take any width it is offered.
    fill.maxWidth = INFINITY;
    fill.height = 10;
    auto wide = std::make_shared<FrameView>(nullptr, fill);
    auto inner = std::make_shared<StackView>(StackAxis::horizontal, std::vector<std::shared_ptr<View>> { box(10, 10), std::make_shared<SpacerView>() }, 0);
    StackView row(StackAxis::horizontal, { wide, inner }, 0);
    row.setFrameSize({ 110, 10 });
    // Of the 110 points, 10 belong to the rigid box in the inner stack. The other 100 are shared
    // equally: 50 to the wide frame, and 50 on top of its 10 to the inner stack, whose own spacer
    // takes them up.
    EXPECT_EQ(wide->frame().width(), 50);
    EXPECT_EQ(inner->frame(), (Rect { 50, 0, 60, 10 }));
}

// Children that do not fit: rigid ones keep their length, the others are
// served from the least to the most shrinkable, each offered an equal share
// of what is left, never below its least length nor above its ideal one.
TEST(StackView, ChildrenThatDoNotFitShrinkFromTheMostShrinkable)
{
    // A child of ideal length `ideal` along the axis that can shrink to
    // `least` (a shape in a frame with that minimum and padding); `rigid`
    // never shrinks; a spacer is as long as its minimum `least`.
    struct Child {
        double ideal;
        double least;
        bool rigid = false;
        double padding = 0;
        bool spacer = false;
    };
    // Turns a description into a view whose measured length along the axis is the stated ideal.
    // Across the axis the content is 10, so that only the length is in play.
    const auto make = [](const Child& child, bool horizontal) -> std::shared_ptr<View> {
        if (child.spacer)
            return std::make_shared<SpacerView>(child.least);
        if (child.rigid)
            return horizontal ? box(child.ideal, 10) : box(10, child.ideal);
        // The padding counts towards the ideal, so the shape is made shorter by twice that much:
        // an ideal of 110 with a padding of 5 holds a shape 100 long.
        auto shape = std::make_shared<ShapeView>(Shape::rectangle(), ShapeStyle::filled(Color::white()),
            horizontal ? Rect { 0, 0, child.ideal - 2 * child.padding, 10 } : Rect { 0, 0, 10, child.ideal - 2 * child.padding });
        FrameView::Limits limits;
        (horizontal ? limits.minWidth : limits.minHeight) = child.least;
        limits.padding = child.padding;
        return std::make_shared<FrameView>(shape, limits);
    };
    struct Case {
        const char* name;
        bool horizontal;
        std::vector<Child> children;
        double spacing;
        double offered;
        std::vector<double> lengths;
        // The sum of the children's lengths and the gaps, which is more than was offered when the
        // children cannot shrink far enough.
        double stackLength; // what the stack takes when offered `offered`
    };
    // In "a minimum holds", the child that can shrink less goes first: its share of 60 is 30, its
    // minimum raises that to 45, and 15 is left for the other. In "a share above the ideal", the
    // child of 30 is offered 50 and takes 30, leaving 70. In "nothing can shrink", 40 + 10 + 40
    // comes to 90 although 50 was offered.
    const Case cases[] = {
        { "rigid ends keep theirs", true, { { 40, 40, true }, { 100, 0 }, { 30, 30, true } }, 10, 150, { 40, 60, 30 }, 150 },
        { "equal shares", true, { { 100, 0 }, { 50, 0 } }, 0, 60, { 30, 30 }, 60 },
        { "a share above the ideal goes to the other", true, { { 100, 0 }, { 30, 0 } }, 0, 100, { 70, 30 }, 100 },
        { "a minimum holds, the other gives more", true, { { 100, 45 }, { 100, 0 } }, 0, 60, { 45, 15 }, 60 },
        { "nothing can shrink", true, { { 40, 40, true }, { 40, 40, true } }, 10, 50, { 40, 40 }, 90 },
        { "a spacer keeps its minimum", true, { { 40, 40, true }, { 8, 8, false, 0, true }, { 100, 0 } }, 0, 100, { 40, 8, 52 }, 100 },
        { "padding stays, the content shrinks", true, { { 110, 0, false, 5 }, { 40, 40, true } }, 0, 80, { 40, 40 }, 80 },
        { "a column shrinks along its height", false, { { 30, 30, true }, { 90, 20 } }, 5, 65, { 30, 30 }, 65 },
        { "offered nothing, all at their least", false, { { 30, 30, true }, { 90, 20 } }, 5, 0, { 30, 20 }, 55 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<View>> children;
        for (const auto& child : c.children)
            children.push_back(make(child, c.horizontal));
        StackView stack(c.horizontal ? StackAxis::horizontal : StackAxis::vertical, children, c.spacing);
        // Only the length along the axis is proposed. The other one is left open, so the stack
        // answers with its own.
        const auto proposal = c.horizontal ? ProposedSize { c.offered, std::nullopt } : ProposedSize { std::nullopt, c.offered };
        const Size fitted = stack.sizeThatFits(proposal);
        EXPECT_EQ(c.horizontal ? fitted.width : fitted.height, c.stackLength);
        // The frame is given the offered length even where the stack asked for more, so in those
        // cases the children are expected to run past its end, not to be squeezed.
        stack.setFrameSize(c.horizontal ? Size { c.offered, 10 } : Size { 10, c.offered });
        double offset = 0;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const Rect frame = children[i]->frame();
            if (c.horizontal) {
                EXPECT_EQ(frame.width(), c.lengths[i]) << i;
                EXPECT_EQ(frame.minX(), offset) << i;
            } else {
                EXPECT_EQ(frame.height(), c.lengths[i]) << i;
                // The first child's top edge is the top of the column and later ones lie lower. In
                // the 65 high column, the first ends at 65 and the second at 65 - 35 = 30.
                EXPECT_EQ(frame.maxY(), c.offered - offset) << i; // from the top down
            }
            offset += c.lengths[i] + c.spacing;
        }
    }
}

TEST(StackView, ANestedStackShrinksItsOwnChildren)
{
    auto rigid = box(20, 10);
    auto shape = std::make_shared<ShapeView>(Shape::rectangle(), ShapeStyle::filled(Color::white()), Rect { 0, 0, 80, 10 });
    auto inner = std::make_shared<StackView>(StackAxis::horizontal, std::vector<std::shared_ptr<View>> { rigid, shape }, 0);
    StackView row(StackAxis::horizontal, { box(50, 10), inner }, 0);
    // The outer row keeps its rigid 50 and gives the inner stack the other 50, although that would
    // ideally be 100. Inside, the rigid 20 stays and the shape shrinks from 80 to 30.
    row.setFrameSize({ 100, 10 });
    EXPECT_EQ(inner->frame(), (Rect { 50, 0, 50, 10 }));
    EXPECT_EQ(rigid->frame().width(), 20);
    EXPECT_EQ(shape->frame(), (Rect { 20, 0, 30, 10 }));
}

TEST(OverlayView, ABackgroundTakesTheSizeOfItsContentAndAFramePadsAndAligns)
{
    auto shape = std::make_shared<ShapeView>(Shape::capsule(), ShapeStyle::filled(Color::white()));
    auto content = box(30, 12);
    auto background = OverlayView::background(content, shape);
    EXPECT_EQ(background->frame().size, (Size { 30, 12 }));
    // The shape was made without a size, so its frame can come only from the content it lies
    // behind.
    EXPECT_EQ(shape->frame(), content->frame());
    EXPECT_EQ(background->subviews().front(), shape); // behind

    FrameView::Limits limits;
    limits.width = 50;
    limits.height = 40;
    limits.padding = 4;
    limits.alignment = { HorizontalAlignment::leading, VerticalAlignment::top };
    auto child = box(10, 10);
    FrameView framed(child, limits);
    framed.setRootEnvironment(environmentWith(LayoutDirection::rightToLeft));
    // Leading is on the right here, so x is 50 - 4 - 10 = 36, and top means y = 40 - 4 - 10 = 26.
    // The direction is set after construction, so the frame has to lay its child out again.
    EXPECT_EQ(child->frame(), (Rect { 36, 26, 10, 10 }));
}

// Insets by edge follow the reading direction.
TEST(FrameView, LeadingAndTrailingInsetsSwapInRightToLeft)
{
    for (const auto direction : { LayoutDirection::leftToRight, LayoutDirection::rightToLeft }) {
        SCOPED_TRACE(direction == LayoutDirection::rightToLeft ? "right to left" : "left to right");
        FrameView::Limits inner;
        inner.width = 40;
        inner.height = 10;
        FrameView::Limits outer;
        outer.insets = { .top = 1, .leading = 12, .bottom = 3, .trailing = 4 };
        outer.alignment.horizontal = HorizontalAlignment::leading;
        auto child = std::make_shared<FrameView>(nullptr, inner);
        FrameView frame(child, outer);
        // The insets add to the child's size: 12 + 40 + 4 = 56 across and 1 + 10 + 3 = 14 up.
        EXPECT_EQ(frame.frame().size, (Size { 56, 14 }));
        frame.setRootEnvironment(environmentWith(direction));
        // The extra width leaves room to move, so the leading alignment shows. Left to right the
        // child starts at 12; right to left at 100 - 12 - 40 = 48. Its y is the bottom inset of 3
        // in both.
        frame.setFrameSize({ 100, 14 });
        EXPECT_EQ(child->frame(), (Rect { direction == LayoutDirection::rightToLeft ? 48.0 : 12.0, 3, 40, 10 }));
    }
}

TEST(ViewEnvironment, FlowsDownThroughEveryViewWithOverridesForASubtree)
{
    auto leaf = std::make_shared<ToggleView>("Motion", true);
    auto plain = std::make_shared<View>(Rect { 0, 0, 10, 10 }); // not declarative: passes it on
    plain->addSubview(leaf);
    auto middle = std::make_shared<StackView>(StackAxis::vertical, std::vector<std::shared_ptr<View>> { plain });
    StackView root(StackAxis::vertical, { middle });
    ViewEnvironment base;
    base.displayScale = 2;
    base.locale = Locale("de");
    root.setRootEnvironment(base);
    EXPECT_EQ(leaf->environment(), base);

    EnvironmentOverrides overrides;
    overrides.colorScheme = ColorScheme::dark;
    overrides.increaseContrast = true;
    overrides.reduceMotion = true;
    overrides.reduceTransparency = true;
    overrides.layoutDirection = LayoutDirection::rightToLeft;
    overrides.locale = Locale("ar");
    // Cleared first, so that the flag checked below can only have been set by the override.
    leaf->setNeedsDisplay(false);
    middle->setEnvironmentOverrides(overrides);
    EXPECT_TRUE(leaf->needsDisplay()); // told, and redrawn
    // An override replaces just the values it names. The display scale is not among them, so the
    // leaf still has the base's 2.
    auto expected = overrides.applied(base);
    EXPECT_EQ(leaf->environment(), expected);
    EXPECT_EQ(leaf->environment().displayScale, 2);
    EXPECT_EQ(root.environment(), base); // above the override, nothing changed

    // Without a root environment a tree reads the system's, at its window's scale.
    AccessibilityDisplayOptions::setReduceMotionOverride(true);
    // No root environment is set in this part. The scale of 3 differs from the 2 used above, so it
    // can only have come from the window.
    Window window({ 0, 0, 40, 40 }, 3);
    auto spacer = std::make_shared<SpacerView>();
    window.setContentView(spacer);
    EXPECT_TRUE(spacer->environment().reduceMotion);
    EXPECT_EQ(spacer->environment().displayScale, 3);
    // The override is shared by the whole process and has to be taken back. Only EXPECTs stand in
    // between, so a failed check does not skip this.
    AccessibilityDisplayOptions::setReduceMotionOverride(std::nullopt);
}

TEST(SegmentedPicker, TheFirstSegmentIsLeadingSoRightToLeftReversesThem)
{
    SegmentedPicker picker({ "One", "Two", "Three" }, 0);
    picker.setFrameSize({ 90, 24 });
    std::vector<double> leftToRight, rightToLeft;
    for (std::size_t index = 0; index < 3; ++index)
        leftToRight.push_back(picker.segmentFrame(index).minX());
    picker.setRootEnvironment(environmentWith(LayoutDirection::rightToLeft));
    for (std::size_t index = 0; index < 3; ++index)
        rightToLeft.push_back(picker.segmentFrame(index).minX());
    // Three segments share 90 points, 30 each. An index keeps its meaning when the direction
    // changes; only its frame moves.
    EXPECT_EQ(leftToRight, (std::vector<double> { 0, 30, 60 }));
    EXPECT_EQ(rightToLeft, (std::vector<double> { 60, 30, 0 }));
    // Right to left, the leftmost segment is the last one, so x = 5 hits index 2.
    EXPECT_EQ(picker.itemAt({ 5, 12 }), 2u);
}

// A press: pressed while the pointer is down and inside; the action only on
// a release inside; a disabled control takes no press.
TEST(PointerTracker, APressShowsPressedFollowsThePointerAndActsOnlyOnReleaseInside)
{
    Window window({ 0, 0, 200, 100 });
    window.setContentView(std::make_shared<View>());
    auto& root = *window.contentView();
    int flips = 0;
    // The handler only counts, while isOn is checked separately, so an action without a change of
    // state would show up, and so would a change without an action.
    auto toggle = std::make_shared<ToggleView>("Motion", false, [&](bool) { ++flips; });
    toggle->setFrameOrigin({ 10, 10 });
    root.addSubview(toggle);
    UITestDriver person(window);
    const Point inside { 20, 20 }, outside { 190, 90 };

    ASSERT_TRUE(person.pressAt(inside));
    EXPECT_TRUE(toggle->isPressed());
    person.dragTo(outside);
    EXPECT_FALSE(toggle->isPressed());
    person.releaseAt(outside);
    EXPECT_EQ(flips, 0);
    EXPECT_FALSE(toggle->isOn());

    // Leaving does not end the press: coming back with the pointer still down shows it pressed
    // again, and the release then counts.
    person.pressAt(inside);
    person.dragTo(outside);
    person.dragTo(inside);
    EXPECT_TRUE(toggle->isPressed());
    person.releaseAt(inside);
    EXPECT_FALSE(toggle->isPressed());
    EXPECT_EQ(flips, 1);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(toggle->accessibilityValue(), "1");

    toggle->setEnabled(false);
    // pressAt returns false when no view takes the press. A disabled toggle is treated like empty
    // space in that respect.
    EXPECT_FALSE(person.pressAt(inside));
    EXPECT_FALSE(toggle->isPressed());
    person.releaseAt(inside);
    EXPECT_FALSE(person.pressAt(outside)); // nothing there takes presses
    person.releaseAt(outside);
}

TEST(PointerTracker, PickersChooseByClickAndAMenuOpensOverTheContent)
{
    Window window({ 0, 0, 300, 200 });
    window.setContentView(std::make_shared<View>());
    auto* root = window.contentView().get();
    std::vector<std::size_t> chosen;
    auto list = std::make_shared<ListPicker>(std::vector<std::string> { "Aurora", "Velvet", "Plain" }, 0, [&](std::size_t i) { chosen.push_back(i); });
    list->setFrameOrigin({ 0, 100 });
    // The menu's choices are recorded with 10 added, so that one list shows which picker acted and
    // in what order.
    auto menu = std::make_shared<MenuPicker>(std::vector<std::string> { "Small", "Large" }, 1, [&](std::size_t i) { chosen.push_back(10 + i); });
    menu->setFrameOrigin({ 150, 150 });
    root->addSubview(list);
    root->addSubview(menu);
    UITestDriver person(window);
    const auto click = [&](Point p) { person.clickAt(p); };
    // The list's third row from the top.
    const Rect row = list->rowFrame(2);
    // rowFrame is in the list's own coordinates. The list sits at (0, 100), so only y needs
    // shifting.
    click({ row.midX(), 100 + row.midY() });
    EXPECT_EQ(list->selection(), 2u);

    click({ 160, 160 });
    ASSERT_TRUE(menu->isMenuOpen());
    const Rect first = menu->menu()->rowFrame(0);
    // The open menu has its own place in the window, so a point in one of its rows is converted to
    // the root before it is clicked.
    const Point inRoot = convertToRoot(*menu->menu(), { first.midX(), first.midY() });
    EXPECT_LT(inRoot.y, 150); // below the picker
    click(inRoot);
    EXPECT_FALSE(menu->isMenuOpen());
    EXPECT_EQ(menu->selection(), 0u);
    // First the list's third row, then the menu's first: 2 and 10 + 0.
    EXPECT_EQ(chosen, (std::vector<std::size_t> { 2, 10 }));

    click({ 160, 160 });
    ASSERT_TRUE(menu->isMenuOpen());
    click({ 5, 5 }); // outside the menu: closes, chooses nothing
    EXPECT_FALSE(menu->isMenuOpen());
    EXPECT_EQ(chosen.size(), 2u);
    // The list and the picker remain, so the menu that was laid over the content is gone from the
    // root again.
    EXPECT_EQ(root->subviews().size(), 2u);
}

// Gives each test a fresh run loop on a virtual clock that starts at 100, and a fresh application
// object. TearDown resets both, so timers, hidden state and the clock do not reach other tests.
struct ClockFixture : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(100);
    void SetUp() override
    {
        RunLoop::resetMain(clock);
        Application::resetForTesting();
    }
    void TearDown() override
    {
        RunLoop::resetMain();
        Application::resetForTesting();
    }
    // Runs the main loop up to a moment counted from the virtual clock, so a test can let seconds
    // pass without waiting for them.
    void run(double seconds) { RunLoop::main().runUntil(clock->now() + seconds); }
};

TEST_F(ClockFixture, ATimelineTicksOnlyWhileOnScreenAndResumesWithoutAJump)
{
    Window window({ 0, 0, 50, 50 });
    auto container = std::make_shared<View>(Rect { 0, 0, 50, 50 });
    int ticks = 0;
    auto timeline = std::make_shared<TimelineView>(0.1, [&](double) { ++ticks; }, Rect { 0, 0, 20, 20 });
    container->addSubview(timeline);
    run(1);
    EXPECT_FALSE(timeline->isTicking()); // in no window

    window.setContentView(container);
    run(1);
    EXPECT_FALSE(timeline->isTicking()); // the window was never shown
    window.makeKeyAndOrderFront();
    EXPECT_TRUE(timeline->isTicking());
    // Ticks come at 0.1, 0.2 and so on up to 1.0, which makes ten. The extra 0.05 ends the run
    // between two ticks, so rounding cannot add or lose one.
    run(1.05);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(timeline->phase(), 1.0, 1e-9);

    // Each entry pairs a way of taking the timeline off screen with the call that undoes it. They
    // run one after another on the same window, so every resume must restore ticking for the next
    // entry to start from.
    struct Pause {
        const char* name;
        std::function<void()> stop, resume;
    };
    const Pause pauses[] = {
        { "miniaturized", [&] { window.miniaturize(); }, [&] { window.deminiaturize(); } },
        { "covered", [&] { window.setFullyObscured(true); }, [&] { window.setFullyObscured(false); } },
        { "application hidden", [] { Application::shared().hide(); }, [] { Application::shared().unhide(); } },
        { "ancestor hidden", [&] { container->setHidden(true); }, [&] { container->setHidden(false); } },
        { "ordered out", [&] { window.orderOut(); }, [&] { window.orderFront(); } },
    };
    for (const auto& pause : pauses) {
        SCOPED_TRACE(pause.name);
        pause.stop();
        EXPECT_FALSE(timeline->isTicking());
        const double phase = timeline->phase();
        run(5);
        // Compared exactly: with no tick during the pause, the phase is the same stored value and
        // not a recomputed one.
        EXPECT_EQ(timeline->phase(), phase);
        pause.resume();
        EXPECT_TRUE(timeline->isTicking());
        run(0.25);
        // 0.25 seconds after resuming, two ticks have passed, so the phase is 0.2 further on. Had
        // the pause been counted, it would be more than 5 ahead.
        EXPECT_NEAR(timeline->phase(), phase + 0.2, 1e-9); // no jump over the pause
    }
    window.setContentView(nullptr);
    EXPECT_FALSE(timeline->isTicking());
}

TEST_F(ClockFixture, AToolTipShowsAfterTheDelayAndHidesWhenThePointerLeaves)
{
    Window window({ 0, 0, 200, 100 });
    window.setContentView(std::make_shared<View>());
    auto* root = window.contentView().get();
    auto toggle = std::make_shared<ToggleView>("Motion", false);
    toggle->setToolTip("Animate the aurora");
    toggle->setFrameOrigin({ 10, 10 });
    root->addSubview(toggle);
    UITestDriver person(window);
    const auto& tracker = window.pointer();
    person.moveTo({ 15, 15 });
    // Half the delay is too short for the tip to show, and the rest of the wait is still to come.
    run(PointerTracker::toolTipDelay / 2);
    EXPECT_EQ(tracker.shownToolTip(), "");
    person.moveTo({ 16, 15 }); // resting on the same view keeps the wait
    // By the end of this run, one and a half delays have passed since the pointer came to the
    // toggle.
    run(PointerTracker::toolTipDelay);
    EXPECT_EQ(tracker.shownToolTip(), "Animate the aurora");
    // The tip is a view added to the root beside the toggle. It goes away as soon as the pointer
    // moves off, without the clock having to advance.
    EXPECT_EQ(root->subviews().size(), 2u);
    person.moveTo({ 190, 90 });
    EXPECT_EQ(tracker.shownToolTip(), "");
    EXPECT_EQ(root->subviews().size(), 1u);
}

// The inside stroke stays within the outline; a continuous corner bends less
// sharply than a circular one at its ends yet meets it at its middle.
TEST(ShapeView, StrokesInsideAndDrawsContinuousCorners)
{
    auto bitmap = BitmapContext::make(40, 40);
    ASSERT_TRUE(bitmap);
    ShapeStyle style;
    style.strokeColor = Color::rgb(1, 0, 0);
    style.strokeWidth = 3;
    ShapeView square(Shape::rectangle(), style, { 0, 0, 40, 40 });
    square.display(*bitmap);
    // The 3 wide stroke covers columns 0 to 2, all inside the edge. Column 4 is past it and fully
    // transparent, as the style has no fill.
    EXPECT_EQ(bitmap->pixelAt(0, 20).r, 255);
    EXPECT_EQ(bitmap->pixelAt(2, 20).r, 255);
    EXPECT_EQ(bitmap->pixelAt(4, 20).a, 0);

    const Rect rect { 0, 0, 100, 100 };
    const Path path = continuousRoundedRectPath(rect, 20);
    // Where the circular corner's middle lies (r (1 - 1/sqrt 2) from both edges).
    const double middle = 20 * (1 - 1 / std::sqrt(2.0));
    // The middle lies at 20 x (1 - 0.7071), about 5.86 from both edges. Points half a unit to
    // either side, near 5.36 and 6.36, show that the outline passes between them.
    EXPECT_FALSE(path.contains({ middle - 0.5, middle - 0.5 }));
    EXPECT_TRUE(path.contains({ middle + 0.5, middle + 0.5 }));
    // The corner reaches further along the edge than the radius.
    EXPECT_FALSE(path.contains({ 21, 0.3 }));
    // Just 0.3 from the edge, x = 21 is still outside although it is past the radius of 20, and x
    // = 31 is inside, so the curve runs on beyond the radius before it meets the straight edge.
    EXPECT_TRUE(path.contains({ 31, 0.3 }));
    EXPECT_EQ(path.boundingBox(), rect);
    // Short sides limit the corner to a capsule's reach.
    EXPECT_EQ(continuousRoundedRectPath({ 0, 0, 100, 10 }, 40).boundingBox(), (Rect { 0, 0, 100, 10 }));
}

} // namespace

} // namespace DeclarativeViewTests
