/*
 * Checks how values such as colour scheme, layout direction and display scale flow from the
 * desktop through a window and its tree of views. A view's values are those of its surroundings
 * with its own overrides applied, so the tests change one level and read a view further down.
 * Listener views count the change callbacks, which must come once to each view whose values differ
 * and not at all to the others. The desktop is a set of process-wide overrides, which the fixture
 * fixes before each test and resets after it.
 */
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/OverlayView.h"
#include "Platform/UI/StackView.h"
#include "Platform/UI/ToggleView.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ViewEnvironmentTests {

using namespace platform;

namespace {

// Counts what it hears and notes, while hearing it, its own values and
// whether its subviews already had theirs.
class Listener : public View {
public:
    explicit Listener(std::string name)
        : View({ 0, 0, 20, 20 })
    {
        setIdentifier(std::move(name));
    }

    void viewEnvironmentDidChange() override
    {
        ++heard;
        seen = environment();
        // Expects each subview to have this view's values with its own overrides on top. One stale
        // subview turns the flag false for good, since nothing sets it back.
        for (const auto& subview : subviews())
            subviewsCurrent = subviewsCurrent && subview->environment() == subview->environmentOverrides().applied(environment());
    }

    int heard = 0;
    ViewEnvironment seen;
    bool subviewsCurrent = true;
};

std::shared_ptr<Listener> listener(std::string name)
{
    return std::make_shared<Listener>(std::move(name));
}

// The desktop as a test changes it: a display-options override, then the
// notification the desktop's settings post.
void desktopScheme(std::optional<ColorScheme> scheme)
{
    // The override has to be in place before the post, because the windows read the new scheme
    // when they get the notification.
    AccessibilityDisplayOptions::setColorSchemeOverride(scheme);
    NotificationCenter::workspaceCenter().post(AccessibilityDisplayOptions::didChangeNotification, nullptr);
}

class ViewEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears what an earlier test may have left, then fixes scheme and contrast so that the
        // results do not depend on the desktop the tests run on.
        AccessibilityDisplayOptions::resetOverrides();
        AccessibilityDisplayOptions::setColorSchemeOverride(ColorScheme::light);
        AccessibilityDisplayOptions::setIncreaseContrastOverride(false);
    }
    void TearDown() override { AccessibilityDisplayOptions::resetOverrides(); }
};

// window → root → middle → leaf: what the leaf reads from the desktop, the
// window's own appearance and the overrides on the way down.
TEST_F(ViewEnvironmentTest, AViewReadsItsWindowWithTheOverridesAboveIt)
{
    // The fields down to middleRoot are the setup; the last four are what the leaf must read.
    struct Case {
        const char* name;
        ColorScheme desktop;
        std::optional<ColorScheme> windowAppearance;
        double windowScale;
        EnvironmentOverrides root, middle, leaf;
        std::optional<ViewEnvironment> middleRoot; // given to the middle view
        ColorScheme scheme;
        LayoutDirection direction;
        bool increaseContrast;
        double scale;
    };
    const auto rightToLeft = LayoutDirection::rightToLeft;
    const auto leftToRight = LayoutDirection::leftToRight;
    // Differs from the windows below in both scheme and scale, so the last case can tell which of
    // the two the leaf reads.
    ViewEnvironment given;
    given.colorScheme = ColorScheme::dark;
    given.displayScale = 3;
    // Each value is looked up on its own. In the fourth case the root sets dark and right-to-left
    // and the middle sets light: the leaf reads light from the middle but still right-to-left from
    // the root. In the sixth, the window's scale of 2 becomes 1 at the middle. In the last, the
    // given environment cuts off all that lies above the middle, so the root's increased contrast
    // is lost and the scale is 3, not 2.
    const Case cases[] = {
        { "the desktop's scheme", ColorScheme::dark, std::nullopt, 1, {}, {}, {}, std::nullopt, ColorScheme::dark, leftToRight, false, 1 },
        { "the window's own appearance wins", ColorScheme::dark, ColorScheme::light, 1, {}, {}, {}, std::nullopt, ColorScheme::light, leftToRight, false, 1 },
        { "an ancestor's override wins over the window", ColorScheme::light, ColorScheme::light, 2, {}, { .colorScheme = ColorScheme::dark }, {}, std::nullopt,
            ColorScheme::dark, leftToRight, false, 2 },
        { "the nearest override wins", ColorScheme::light, std::nullopt, 1, { .colorScheme = ColorScheme::dark, .layoutDirection = rightToLeft },
            { .colorScheme = ColorScheme::light }, {}, std::nullopt, ColorScheme::light, rightToLeft, false, 1 },
        { "the leaf's own override is last", ColorScheme::light, std::nullopt, 1, { .layoutDirection = rightToLeft }, {}, { .layoutDirection = leftToRight },
            std::nullopt, ColorScheme::light, leftToRight, false, 1 },
        { "overrides of different values add up", ColorScheme::light, std::nullopt, 2, { .increaseContrast = true }, { .displayScale = 1 },
            { .colorScheme = ColorScheme::dark }, std::nullopt, ColorScheme::dark, leftToRight, true, 1 },
        { "a given environment replaces the window's", ColorScheme::light, std::nullopt, 2, { .increaseContrast = true }, {}, {}, given,
            ColorScheme::dark, leftToRight, false, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No notification is posted here: the window is made afterwards and starts with this
        // scheme.
        AccessibilityDisplayOptions::setColorSchemeOverride(c.desktop);
        Window window({ 0, 0, 100, 100 }, c.windowScale);
        window.setAppearance(c.windowAppearance);
        auto root = listener("root");
        auto middle = listener("middle");
        auto leaf = std::make_shared<ToggleView>("Motion", true); // a declarative leaf reads the same environment
        middle->addSubview(leaf);
        root->addSubview(middle);
        window.setContentView(root);
        // The overrides are set when the tree is already in the window, so they must take effect
        // on attached views too.
        root->setEnvironmentOverrides(c.root);
        middle->setEnvironmentOverrides(c.middle);
        middle->setRootEnvironment(c.middleRoot);
        leaf->setEnvironmentOverrides(c.leaf);
        const ViewEnvironment& read = leaf->environment();
        EXPECT_EQ(read.colorScheme, c.scheme);
        EXPECT_EQ(read.layoutDirection, c.direction);
        // The direction accessor of the view must agree with the environment.
        EXPECT_EQ(leaf->userInterfaceLayoutDirection(), c.direction);
        EXPECT_EQ(read.increaseContrast, c.increaseContrast);
        EXPECT_EQ(read.displayScale, c.scale);
    }
}

// One tree in a window, read once; each step changes one thing, and exactly
// the views whose values changed hear it, once, with the whole subtree
// already up to date, and are marked for display.
TEST_F(ViewEnvironmentTest, AChangeReachesEveryViewWhoseValuesChangedOnceAndRedrawsIt)
{
    auto window = std::make_shared<Window>(Rect { 0, 0, 100, 100 });
    // Dark at scale 2, so that later the dark well can move here without any of its values
    // changing.
    auto other = std::make_shared<Window>(Rect { 0, 0, 100, 100 }, 2);
    other->setAppearance(ColorScheme::dark);
    std::map<std::string, std::shared_ptr<Listener>> views;
    for (const char* name : { "root", "a", "a1", "a2", "b", "b1" })
        views[name] = listener(name);
    views["root"]->addSubview(views["a"]);
    views["a"]->addSubview(views["a1"]);
    views["a"]->addSubview(views["a2"]);
    views["root"]->addSubview(views["b"]);
    views["b"]->addSubview(views["b1"]);
    views["b"]->setEnvironmentOverrides({ .colorScheme = ColorScheme::dark }); // a dark well
    window->setContentView(views["root"]);
    // Gives every view a first set of values, against which the first step's change can show.
    for (auto& [name, view] : views)
        (void)view->environment();
    ASSERT_TRUE(window->display());

    struct Step {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> hear;
    };
    // Each step starts from the tree the one before it left, so their order is part of the test.
    // For example, a2 turns right-to-left with its parent in the fourth step. When it moves under
    // the well in the seventh, it changes from light to dark and back to left-to-right, and still
    // hears only once for both.
    const Step steps[] = {
        { "the desktop turns dark: the dark well stays", [] { desktopScheme(ColorScheme::dark); }, { "root", "a", "a1", "a2" } },
        { "a desktop notification that changes nothing", [] { desktopScheme(ColorScheme::dark); }, {} },
        { "the window's own appearance", [&] { window->setAppearance(ColorScheme::light); }, { "root", "a", "a1", "a2" } },
        { "an override in the middle", [&] { views["a"]->setEnvironmentOverrides({ .layoutDirection = LayoutDirection::rightToLeft }); }, { "a", "a1", "a2" } },
        { "the same override again", [&] { views["a"]->setEnvironmentOverrides({ .layoutDirection = LayoutDirection::rightToLeft }); }, {} },
        { "the window's scale", [&] { window->setBackingScale(2); }, { "root", "a", "a1", "a2", "b", "b1" } },
        { "a view moves under the dark well", [&] { views["b"]->addSubview(views["a2"]); }, { "a2" } },
        { "a subtree moves to another window", [&] { other->setContentView(views["b"]); }, {} }, // dark at scale 2 there too
        { "and back, under the right-to-left view", [&] {
             // Leaving the window changes no values by itself. The direction changes when the well
             // joins the right-to-left view, so the two calls together cause one callback, and a2
             // hears it because it now lies inside the well.
             other->setContentView(nullptr);
             views["a"]->addSubview(views["b"]);
         },
            { "b", "b1", "a2" } },
        { "the well's own override goes", [&] { views["b"]->setEnvironmentOverrides({}); }, { "b", "b1", "a2" } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Clears counts and redraw marks, so that what is found after the step was caused by that
        // step alone.
        for (auto& [name, view] : views) {
            view->heard = 0;
            view->setNeedsDisplay(false);
        }
        step.change();
        for (auto& [name, view] : views) {
            const bool hears = std::find(step.hear.begin(), step.hear.end(), name) != step.hear.end();
            // The count is compared exactly: a second callback is as wrong as a missing one, and
            // views not listed must stay at 0.
            EXPECT_EQ(view->heard, hears ? 1 : 0) << name;
            if (hears) {
                EXPECT_TRUE(view->needsDisplay()) << name;
                // The values noted during the callback must be the final ones, so no view was told
                // halfway through a change.
                EXPECT_EQ(view->seen, view->environment()) << name;
                EXPECT_TRUE(view->subviewsCurrent) << name;
            }
        }
    }
    // By now a2 lies in the well, which lies under "a". With the well's override gone, the light
    // scheme comes from the window's own appearance and the direction from the override on "a".
    EXPECT_EQ(views["a2"]->environment().colorScheme, ColorScheme::light);
    EXPECT_EQ(views["b1"]->environment().layoutDirection, LayoutDirection::rightToLeft);
}

TEST_F(ViewEnvironmentTest, AWindowFollowsTheDesktopWhileOpenAndRedrawsItsViews)
{
    auto root = listener("root");
    auto window = std::make_unique<Window>(Rect { 0, 0, 40, 40 });
    window->setContentView(root);
    EXPECT_EQ(window->effectiveAppearance(), ColorScheme::light);
    EXPECT_EQ(root->environment().colorScheme, ColorScheme::light);
    ASSERT_TRUE(window->display());
    // Nothing is left to redraw after a full display, so the redraw found further down must come
    // from the desktop's change.
    EXPECT_FALSE(window->displayIfNeeded());

    desktopScheme(ColorScheme::dark);
    EXPECT_EQ(window->effectiveAppearance(), ColorScheme::dark);
    EXPECT_EQ(root->environment().colorScheme, ColorScheme::dark);
    EXPECT_EQ(root->heard, 1);
    EXPECT_TRUE(window->displayIfNeeded());

    AccessibilityDisplayOptions::setIncreaseContrastOverride(true);
    AccessibilityDisplayOptions::setReduceMotionOverride(true);
    // Two values changed but there is one post, so the root hears once for both and its count goes
    // from 1 to 2.
    NotificationCenter::workspaceCenter().post(AccessibilityDisplayOptions::didChangeNotification, nullptr);
    EXPECT_TRUE(root->environment().increaseContrast);
    EXPECT_TRUE(root->environment().reduceMotion);
    EXPECT_EQ(root->heard, 2);

    // Its own appearance holds against the desktop's; the other values follow.
    window->setAppearance(ColorScheme::light);
    // The desktop is dark already; the post only makes the window look again. The third callback
    // was caused by setAppearance, and this post adds none.
    desktopScheme(ColorScheme::dark);
    EXPECT_EQ(root->environment().colorScheme, ColorScheme::light);
    EXPECT_EQ(root->heard, 3);

    // A view that left the window keeps what it last read; a window gone
    // follows nothing.
    window->setContentView(nullptr);
    // The root is out of the window before the window is destroyed, and the test still holds it,
    // so it can be read afterwards.
    window.reset();
    desktopScheme(ColorScheme::light);
    // The root reads light, so this second post is the one that would show a window still
    // listening.
    desktopScheme(ColorScheme::dark);
    EXPECT_EQ(root->environment().colorScheme, ColorScheme::light);
    EXPECT_EQ(root->heard, 3);
}

// The old per-view direction is the environment's: set on a view, it reaches
// its subtree; a subview may set its own.
TEST_F(ViewEnvironmentTest, TheLayoutDirectionIsTheEnvironmentsAndReachesTheSubtree)
{
    // There is no window in this test: values pass from superview to subview without one.
    auto parent = listener("parent");
    auto child = listener("child");
    auto grandchild = listener("grandchild");
    child->addSubview(grandchild);
    parent->addSubview(child);
    (void)grandchild->environment();
    parent->setUserInterfaceLayoutDirection(UserInterfaceLayoutDirection::rightToLeft);
    EXPECT_EQ(grandchild->userInterfaceLayoutDirection(), UserInterfaceLayoutDirection::rightToLeft);
    EXPECT_TRUE(grandchild->environment().isRightToLeft());
    child->setUserInterfaceLayoutDirection(UserInterfaceLayoutDirection::leftToRight);
    EXPECT_EQ(grandchild->userInterfaceLayoutDirection(), UserInterfaceLayoutDirection::leftToRight);
    EXPECT_EQ(parent->userInterfaceLayoutDirection(), UserInterfaceLayoutDirection::rightToLeft);
    // Once for the parent's direction and once for the child's, which turned the grandchild back
    // to left-to-right.
    EXPECT_EQ(grandchild->heard, 2);
}

// A view that builds its subviews from the environment builds them again
// when it hears a change; the new ones read the new values and do not hear
// that change.
class Builder : public View {
public:
    Builder()
        : View({ 0, 0, 50, 20 })
    {
        // Builds once before the view has a superview or window, from the values it has then. A
        // different scheme later on leads to a new build through the callback.
        build();
    }
    void viewEnvironmentDidChange() override { build(); }
    void build()
    {
        // Walks a copy, because removing a subview changes the list that subviews() gives.
        for (const auto& made : std::vector(subviews()))
            made->removeFromSuperview();
        // The identifier records which scheme was read at the time of building, so a test can tell
        // an old subview from a new one.
        auto made = listener(environment().colorScheme == ColorScheme::dark ? "dark" : "light");
        addSubview(made);
        built = made;
    }
    std::shared_ptr<Listener> built;
};

TEST_F(ViewEnvironmentTest, AViewThatBuiltSubviewsFromTheValuesBuildsThemAgain)
{
    Window window({ 0, 0, 50, 20 });
    auto builder = std::make_shared<Builder>();
    window.setContentView(builder);
    EXPECT_EQ(builder->built->identifier(), "light");
    builder->setEnvironmentOverrides({ .colorScheme = ColorScheme::dark });
    EXPECT_EQ(builder->built->identifier(), "dark");
    // The new subview joined while the change was being delivered, so a count of 0 shows that
    // delivery did not go on to it.
    EXPECT_EQ(builder->built->heard, 0);
    EXPECT_EQ(builder->subviews().size(), 1u);
}

// Direction is set on the outer column; the row inside keeps its size, and
// is laid out again all the same.
TEST_F(ViewEnvironmentTest, NestedStacksLayOutAgainWhenTheDirectionChanges)
{
    // The box is 20 wide in a row of 100, and the spacer takes the other 80. From left to right
    // the box starts at 0; from right to left it ends at 100 and starts at 80.
    FrameView::Limits box;
    box.width = 20;
    box.height = 10;
    auto first = std::make_shared<FrameView>(nullptr, box);
    auto row = std::make_shared<StackView>(StackAxis::horizontal, std::vector<std::shared_ptr<View>> { first, std::make_shared<SpacerView>() }, 0);
    auto column = std::make_shared<StackView>(StackAxis::vertical, std::vector<std::shared_ptr<View>> { row }, 0);
    Window window({ 0, 0, 100, 10 });
    window.setContentView(column);
    EXPECT_EQ(first->frame().minX(), 0);
    column->setUserInterfaceLayoutDirection(LayoutDirection::rightToLeft);
    // The width is the same as before, so no change of size could have caused the new layout.
    EXPECT_EQ(row->frame().width(), 100);
    EXPECT_EQ(first->frame().minX(), 80);
    // Taking the column out and putting it back must not lose the direction, which is set on the
    // column and not on the window.
    window.setContentView(nullptr);
    window.setContentView(column);
    EXPECT_EQ(first->frame().minX(), 80);
}

} // namespace

} // namespace ViewEnvironmentTests
