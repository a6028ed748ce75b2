#include "Platform/UI/Button.h"
#include "Platform/UI/KeyEvent.h"
#include "Platform/UI/MouseEvent.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/PointerTracker.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/UITestDriver.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace PointerTrackerTests {

using namespace platform;

namespace {

// A view that takes every press and writes down what reaches it.
class Recorder : public View {
public:
    using View::View;
    bool mouseDown(const MouseEvent& event) override
    {
        events.push_back("down " + std::to_string(event.clickCount));
        return takesPresses;
    }
    void mouseDragged(const MouseEvent& event) override { events.push_back("drag " + at(event)); }
    void mouseUp(const MouseEvent& event) override { events.push_back("up " + at(event)); }
    bool mouseDownCanMoveWindow() const override { return movesWindow; }
    void resetCursorRects() override
    {
        if (cursorRect)
            addCursorRect(*cursorRect, Cursor::pointingHand);
    }

    std::string at(const MouseEvent& event) const
    {
        const Point p = convertPointFromWindow(event.locationInWindow);
        std::ostringstream text;
        text << p.x << "," << p.y;
        return text.str();
    }

    std::vector<std::string> events;
    bool takesPresses = true;
    bool movesWindow = false;
    std::optional<Rect> cursorRect;
};

struct Scene {
    Scene()
    {
        window->setContentView(std::make_shared<View>());
        window->makeKeyAndOrderFront();
    }
    View& root() { return *window->contentView(); }
    template<typename T>
    std::shared_ptr<T> add(std::shared_ptr<T> view)
    {
        root().addSubview(view);
        return view;
    }

    std::shared_ptr<Panel> window = std::make_shared<Panel>(Rect { 500, 500, 300, 200 });
    UITestDriver person { *window };
};

} // namespace

// The button's pressed look follows the pointer while it is held; only a
// release inside clicks, and a disabled button takes no press.
TEST(PointerTracker, AButtonIsPressedWhileHeldInsideAndClicksOnlyOnARelease)
{
    Scene scene;
    int clicks = 0;
    auto button = scene.add(Button::pushButton("Done", [&](Control&) { ++clicks; }));
    button->setFrame({ 20, 20, 80, 30 });
    const Point inside { 60, 35 }, outside { 250, 150 };

    ASSERT_TRUE(scene.person.pressAt(inside));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(scene.window->pointer().pointerOwner(), button.get());
    scene.person.dragTo(outside);
    EXPECT_FALSE(button->isHighlighted());
    scene.person.dragTo(inside);
    EXPECT_TRUE(button->isHighlighted());
    scene.person.dragTo(outside);
    scene.person.releaseAt(outside);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(scene.window->pointer().pointerOwner(), nullptr);

    EXPECT_TRUE(scene.person.clickAt(inside));
    EXPECT_EQ(clicks, 1);

    button->setEnabled(false);
    EXPECT_FALSE(scene.person.pressAt(inside));
    EXPECT_FALSE(button->isHighlighted());
    scene.person.releaseAt(inside);
    EXPECT_EQ(clicks, 1);
}

// The press goes up from the view under the pointer to the first that takes
// it, which alone hears the drags and the release wherever they happen.
TEST(PointerTracker, TheViewThatTakesAPressKeepsThePointerUntilTheRelease)
{
    Scene scene;
    auto holder = scene.add(std::make_shared<Recorder>(Rect { 10, 10, 100, 100 }));
    auto passive = std::make_shared<Recorder>(Rect { 10, 10, 40, 40 });
    passive->takesPresses = false;
    holder->addSubview(passive);
    auto other = scene.add(std::make_shared<Recorder>(Rect { 150, 10, 100, 100 }));

    scene.person.pressAt({ 30, 30 }, 2);
    scene.person.dragTo({ 200, 50 }); // over the other view
    scene.person.releaseAt({ 290, 190 });
    EXPECT_EQ(passive->events, (std::vector<std::string> { "down 2" }));
    EXPECT_EQ(holder->events, (std::vector<std::string> { "down 2", "drag 190,40", "up 280,180" }));
    EXPECT_TRUE(other->events.empty());
}

// A view that says so drags its window with the pointer and still hears the
// press's click count; a plain view's drags leave the window where it is.
TEST(PointerTracker, AViewThatMovesItsWindowDragsItAndHearsDoubleClicks)
{
    Scene scene;
    auto background = scene.add(std::make_shared<Recorder>(Rect { 0, 0, 300, 200 }));
    background->movesWindow = true;
    const Point start = scene.window->contentRect().origin;

    // The window system gives each event's place in the window where the
    // window is then: the window follows the pointer, so the place stays.
    scene.person.pressAt({ 100, 100 });
    Point pointerOnScreen { 600, 600 };
    for (Point step : { Point { 30, -20 }, Point { 10, 5 } }) {
        pointerOnScreen = { pointerOnScreen.x + step.x, pointerOnScreen.y + step.y };
        const Point origin = scene.window->contentRect().origin;
        scene.person.dragTo({ pointerOnScreen.x - origin.x, pointerOnScreen.y - origin.y });
    }
    scene.person.releaseAt({ 110, 105 });
    EXPECT_EQ(scene.window->contentRect().origin, (Point { start.x + 40, start.y - 15 }));

    scene.person.clickAt({ 100, 100 }, 1);
    scene.person.clickAt({ 100, 100 }, 2);
    EXPECT_EQ(background->events.back(), "up 100,100");
    EXPECT_EQ(background->events[background->events.size() - 2], "down 2");

    background->movesWindow = false;
    const Point before = scene.window->contentRect().origin;
    scene.person.pressAt({ 100, 100 });
    scene.person.dragTo({ 150, 150 });
    scene.person.releaseAt({ 150, 150 });
    EXPECT_EQ(scene.window->contentRect().origin, before);
}

// The cursor comes from the rectangles the views under the pointer declare
// at that moment; a view in front without one leaves the arrow.
TEST(PointerTracker, TheCursorFollowsTheCursorRectanglesUnderThePointer)
{
    Scene scene;
    auto link = scene.add(std::make_shared<Recorder>(Rect { 10, 10, 100, 40 }));
    link->cursorRect = Rect { 0, 0, 50, 40 };
    auto cover = scene.add(std::make_shared<Recorder>(Rect { 40, 10, 100, 40 }));
    struct Case {
        Point at;
        Cursor expected;
    };
    for (const Case& c : { Case { { 20, 20 }, Cursor::pointingHand }, Case { { 50, 20 }, Cursor::arrow }, Case { { 200, 150 }, Cursor::arrow } }) {
        scene.person.moveTo(c.at);
        EXPECT_EQ(scene.window->currentCursor(), c.expected) << c.at.x << "," << c.at.y;
    }
    // The rectangles are asked for again each time: a view that gives its
    // rectangle up no longer sets the cursor.
    scene.person.moveTo({ 20, 20 });
    ASSERT_EQ(scene.window->currentCursor(), Cursor::pointingHand);
    link->cursorRect.reset();
    scene.person.moveTo({ 21, 20 });
    EXPECT_EQ(scene.window->currentCursor(), Cursor::arrow);
}

// Controls answer the pointer as a person expects: a slider follows the
// drag, a pop-up button opens its menu, a text field takes the focus and
// then the typed keys.
TEST(PointerTracker, ControlsTakeThePointerAndTheFocusedFieldTakesTheKeys)
{
    Scene scene;
    auto slider = scene.add(std::make_shared<Slider>(Rect { 10, 150, 200, 28 }, 0, 0, 100));
    auto popUp = scene.add(std::make_shared<PopUpButton>(Rect { 10, 100, 120, 26 }));
    popUp->setIdentifier("size");
    popUp->addItemsWithTitles({ "Small", "Large" });
    auto field = scene.add(std::make_shared<TextField>(Rect { 10, 60, 120, 22 }, "ab"));
    std::vector<std::string> edits;
    field->setOnEdit([&](const std::string& text) { edits.push_back(text); });

    const Rect knob = slider->knobRect();
    scene.person.pressAt(slider->convertPointToWindow({ knob.midX(), knob.midY() }));
    scene.person.dragTo(slider->convertPointToWindow({ slider->bounds().maxX(), knob.midY() }));
    scene.person.releaseAt({ 290, 10 });
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 100);
    EXPECT_FALSE(slider->isTracking());

    scene.person.clickAt(UITestDriver::centreInWindow(*popUp));
    ASSERT_TRUE(popUp->isMenuShown());
    auto* large = scene.root().findViewWithIdentifier("size.item.1");
    ASSERT_TRUE(large);
    scene.person.clickAt(UITestDriver::centreInWindow(*large));
    EXPECT_FALSE(popUp->isMenuShown());
    EXPECT_EQ(popUp->indexOfSelectedItem(), 1);

    scene.person.clickAt(UITestDriver::centreInWindow(*field));
    EXPECT_EQ(scene.window->firstResponder(), field.get());
    scene.window->sendEvent(KeyEvent::typing("c"));
    scene.window->sendEvent(KeyEvent::named(Key::space));
    scene.window->sendEvent(KeyEvent::named(Key::deleteBackward));
    scene.window->sendEvent(KeyEvent::named(Key::deleteBackward));
    EXPECT_EQ(edits, (std::vector<std::string> { "abc", "abc ", "abc", "ab" }));
    EXPECT_EQ(scene.window->currentCursor(), Cursor::iBeam);
}

// Tab walks the focus through the controls that take it; Space clicks the
// focused button; a sheet in front takes the keys and leaves the window
// behind it out of the pointer's reach.
TEST(PointerTracker, KeysGoToTheFocusAndToTheSheetInFront)
{
    Scene scene;
    int presses = 0;
    auto field = scene.add(std::make_shared<TextField>(Rect { 10, 60, 120, 22 }, ""));
    auto link = scene.add(Button::pushButton("Visit", [&](Control&) { ++presses; }));
    link->setFrame({ 10, 10, 80, 30 });
    // Buttons take the focus only when they say so (a link does).
    struct FocusableButton : Button {
        using Button::Button;
        bool acceptsFirstResponder() const override { return isEnabled(); }
    };
    auto focusable = scene.add(std::make_shared<FocusableButton>(Rect { 150, 10, 80, 30 }));
    focusable->setAction([&](Control&) { presses += 10; });

    EXPECT_TRUE(scene.window->sendEvent(KeyEvent::named(Key::tab)));
    EXPECT_EQ(scene.window->firstResponder(), field.get());
    scene.window->sendEvent(KeyEvent::named(Key::tab));
    EXPECT_EQ(scene.window->firstResponder(), focusable.get());
    scene.window->sendEvent(KeyEvent::named(Key::space));
    EXPECT_EQ(presses, 10);
    scene.window->sendEvent(KeyEvent::named(Key::tab));
    EXPECT_EQ(scene.window->firstResponder(), field.get()) << "round to the first";

    auto sheet = std::make_shared<Panel>(Rect { 0, 0, 200, 100 });
    sheet->setContentView(std::make_shared<View>());
    auto done = Button::pushButton("Done", [&](Control&) { sheet->sheetParent()->endSheet(*sheet); });
    done->setKeyEquivalent(Button::returnKeyEquivalent);
    sheet->contentView()->addSubview(done);
    scene.window->beginSheet(sheet);
    EXPECT_FALSE(scene.person.clickAt(UITestDriver::centreInWindow(*link)));
    EXPECT_EQ(presses, 10);
    EXPECT_TRUE(scene.window->sendEvent(KeyEvent::named(Key::returnKey)));
    EXPECT_EQ(scene.window->attachedSheet(), nullptr) << "Return went to the sheet's default button";
    EXPECT_TRUE(scene.person.clickAt(UITestDriver::centreInWindow(*link)));
    EXPECT_EQ(presses, 11);
}

// The wheel scrolls the scroll view under the pointer, and a view that asks
// for a rectangle of itself to show scrolls it into view, no further.
TEST(PointerTracker, TheWheelAndAViewThatAsksToBeSeenScrollTheScrollView)
{
    Scene scene;
    auto scroll = scene.add(std::make_shared<ScrollView>(Rect { 0, 0, 200, 100 }));
    auto document = std::make_shared<View>(Rect { 0, 0, 200, 500 });
    auto item = std::make_shared<View>(Rect { 10, 400, 50, 30 });
    document->addSubview(item);
    scroll->setDocumentView(document);
    ASSERT_EQ(scroll->scrollPoint().y, 0);

    EXPECT_TRUE(scene.person.scrollAt({ 50, 50 }, { 0, 64 }));
    EXPECT_EQ(scroll->scrollPoint().y, 64);
    EXPECT_FALSE(scene.person.scrollAt({ 250, 150 }, { 0, 64 })) << "nothing scrolls beside it";

    EXPECT_TRUE(item->scrollRectToVisible(item->bounds()));
    EXPECT_EQ(scroll->scrollPoint().y, 330) << "its top edge at the top of the visible area";
    EXPECT_FALSE(item->scrollRectToVisible(item->bounds())) << "already shown";
}

} // namespace PointerTrackerTests
