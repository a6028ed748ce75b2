/*
 * Checks that controls, popovers and scrollers take their colours from the look they are shown in,
 * light or dark. Drawing is observed in two ways: a recording context lists the text operations
 * with their colours, and a window's bitmap gives the pixels themselves. Views outside a window
 * get their look through setRootEnvironment, some windows get it through setAppearance, and the
 * desktop fixture changes a shared override and posts the notification that live windows react to.
 * The look has to be set before drawing, and expected named colours are resolved from an equal
 * environment instead of being written out as numbers.
 */
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ColorContrast.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ImageDifference.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/UI/PickerView.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/Popover.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/ToggleView.h"
#include "Platform/UI/ToolTipView.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ControlAppearanceTests {

using namespace platform;

namespace {

// Starts from a default environment and changes just the scheme and the contrast flag, so two
// calls with equal arguments describe the same look and resolve a named colour alike.
ViewEnvironment look(ColorScheme scheme, bool increaseContrast = false)
{
    ViewEnvironment environment;
    environment.colorScheme = scheme;
    environment.increaseContrast = increaseContrast;
    return environment;
}

// Whether two pictures are the same, pixel for pixel.
bool samePicture(const Image& a, const Image& b)
{
    // When changedPixels gives no result the answer is false, so pictures that could not be
    // compared count as different, not as equal.
    const auto changed = changedPixels(a, b);
    return changed && changed->isEmpty();
}

// Dividing by 255.0 keeps the arithmetic in floating point and maps 0 to 255 onto 0 to 1. Alpha is
// left out, so the pixels are compared as if opaque.
double contrast(PixelRGBA8 a, PixelRGBA8 b)
{
    return contrastRatio(Color::rgb(a.r / 255.0, a.g / 255.0, a.b / 255.0), Color::rgb(b.r / 255.0, b.g / 255.0, b.b / 255.0));
}

struct Sample {
    const char* name;
    // A factory rather than a finished view, so that each look gets a newly built control and no
    // state carries over from the look before.
    std::function<std::shared_ptr<View>()> make;
};

// Every control that draws text, as a panel builds it: nobody gives a colour.
const Sample samples[] = {
    { "push button", [] { return Button::pushButton("Revert to Defaults"); } },
    { "default button", [] {
         auto button = Button::pushButton("Done");
         button->setKeyEquivalent(Button::returnKeyEquivalent);
         return button;
     } },
    { "checkbox", [] { return Button::checkbox("Classic tile size"); } },
    { "pop-up button", [] {
         auto popUp = std::make_shared<PopUpButton>(Rect { 0, 0, 160, 28 });
         popUp->addItemsWithTitles({ "Aurora", "Rainbow" });
         return popUp;
     } },
    { "label", [] { return Label::labelWithString("Frames per second"); } },
    { "text field", [] { return std::make_shared<TextField>(Rect { 0, 0, 160, 28 }, "Hello"); } },
    { "text field placeholder", [] {
         auto field = std::make_shared<TextField>(Rect { 0, 0, 160, 28 });
         field->setPlaceholderString("Your message");
         return field;
     } },
    { "segmented control", [] {
         auto segments = std::make_shared<SegmentedControl>(std::vector<std::string> { "One", "Two" });
         segments->sizeToFit();
         return segments;
     } },
    { "text view with a link", [] {
         // The link's 10 and 7 are its start and length: counting from zero, "website" begins at
         // character 10 and is 7 letters long. A change to the sentence has to move them too.
         auto text = std::make_shared<TextView>(AttributedString("Visit the website today", TextStyle(*Font::systemFont(13))),
             std::vector<TextView::Link> { { 10, 7, "https://www.halvorn.example" } });
         text->sizeToFitWidth(200);
         return text;
     } },
    { "toggle", [] { return std::make_shared<ToggleView>("Motion", true); } },
    { "segmented picker", [] { return std::make_shared<SegmentedPicker>(std::vector<std::string> { "One", "Two" }, 0); } },
    { "list picker", [] { return std::make_shared<ListPicker>(std::vector<std::string> { "One", "Two" }, 1); } },
    { "menu picker", [] { return std::make_shared<MenuPicker>(std::vector<std::string> { "One", "Two" }, 0); } },
    { "tool tip", [] { return std::make_shared<ToolTipView>("Opens the website"); } },
};

// In dark, text stands out from the dark window: none of it is near-black;
// in light none is near-white, apart from the text on the selection.
TEST(ControlAppearance, TextFollowsTheLookAndIsNeverNearBlackInDark)
{
    // Two schemes by two contrast settings make four looks, and each sample is built and drawn
    // afresh in every one of them.
    for (const auto scheme : { ColorScheme::light, ColorScheme::dark }) {
        for (const bool firm : { false, true }) {
            const ViewEnvironment environment = look(scheme, firm);
            const Color window = resolvedColor(NamedColor::windowBackground, environment);
            // Resolved from the same environment the view gets, because the loop below recognises
            // text on the selection by exact equality with this colour.
            const Color selected = resolvedColor(NamedColor::selectedContentText, environment);
            for (const auto& sample : samples) {
                SCOPED_TRACE(std::string(sample.name) + (scheme == ColorScheme::dark ? ", dark" : ", light") + (firm ? ", firm" : ""));
                auto view = sample.make();
                view->setRootEnvironment(environment);
                RecordingGraphicsContext context(view->frame().size);
                view->display(context);
                const auto texts = context.operations(RecordedOperation::Kind::text);
                // Without this, a control that recorded no text would pass, since the loop over
                // its texts would have nothing to check.
                ASSERT_FALSE(texts.empty());
                for (const auto& text : texts) {
                    if (text.textColor == selected)
                        continue; // on the accent, whatever the look
                    EXPECT_GE(contrastRatio(text.textColor, window), 4.5) << text.text;
                }
            }
        }
    }
}

// A caller's own colour stays in every look; a named one follows.
TEST(ControlAppearance, AColourTheCallerGaveStays)
{
    for (const auto scheme : { ColorScheme::light, ColorScheme::dark }) {
        auto fixed = Label::labelWithString("Velvet");
        fixed->setTextColor(Color::rgb(0.2, 0.3, 0.4));
        auto named = Label::labelWithString("Velvet");
        named->setTextColor(NamedColor::secondaryLabel);
        for (auto* label : { fixed.get(), named.get() }) {
            label->setRootEnvironment(look(scheme));
            RecordingGraphicsContext context(label->frame().size);
            label->display(context);
            // Besides the count itself, this makes the front() below valid: ASSERT leaves the test
            // when the list is empty.
            ASSERT_EQ(context.count(RecordedOperation::Kind::text), 1u);
            const Color drawn = context.operations(RecordedOperation::Kind::text).front().textColor;
            // The label is told apart by its address: the fixed one must keep its literal colour
            // in both schemes, the named one must match what the name resolves to in this scheme.
            EXPECT_EQ(drawn, label == fixed.get() ? Color::rgb(0.2, 0.3, 0.4) : resolvedColor(NamedColor::secondaryLabel, look(scheme)));
        }
    }
}

// Controls the desktop-wide scheme for tests that switch it under a live window. Each test starts
// in light whatever the machine is set to, and TearDown drops the override even after a failed
// assertion, so it does not leak into later tests.
class ControlAppearanceOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override { desktop(ColorScheme::light); }
    void TearDown() override { AccessibilityDisplayOptions::resetOverrides(); }
    static void desktop(ColorScheme scheme)
    {
        AccessibilityDisplayOptions::setColorSchemeOverride(scheme);
        // Posted after the override is in place, so an observer that reads the options on being
        // notified finds the new scheme.
        NotificationCenter::workspaceCenter().post(AccessibilityDisplayOptions::didChangeNotification, nullptr);
    }
};

// A small panel of controls in a window.
std::shared_ptr<View> controlPanel()
{
    // Every call builds new views, so two windows can each have a panel of their own. The root has
    // the same 240 by 130 size as the windows it goes into, which keeps their pictures comparable.
    auto root = std::make_shared<View>(Rect { 0, 0, 240, 130 });
    auto button = Button::pushButton("About…");
    button->setFrameOrigin({ 10, 90 });
    auto checkbox = Button::checkbox("Classic tile size");
    checkbox->setState(ControlStateValue::on);
    checkbox->setFrameOrigin({ 10, 60 });
    auto slider = std::make_shared<Slider>(Rect { 10, 30, 200, 28 }, 0.4);
    auto label = Label::labelWithString("25 fps");
    label->setFrameOrigin({ 10, 5 });
    for (const auto& view : std::vector<std::shared_ptr<View>> { button, checkbox, slider, label })
        root->addSubview(view);
    return root;
}

// Built in light and switched live to dark (and back), the panel draws
// exactly as one built in the new look.
TEST_F(ControlAppearanceOnTheDesktop, APanelSwitchedLiveDrawsAsOneBuiltInTheNewLook)
{
    Window live({ 0, 0, 240, 130 });
    live.setContentView(controlPanel());
    ASSERT_TRUE(live.display());
    // Taken before the switch, because it is needed twice later: to show that dark differs, and
    // that going back restores it.
    const Image light = live.bitmap()->makeImage();
    desktop(ColorScheme::dark);
    // Nothing in the test marks the window for redrawing, so the switch alone must have done it
    // for this to succeed.
    ASSERT_TRUE(live.displayIfNeeded());
    const Image switched = live.bitmap()->makeImage();

    // Created after the switch, so this panel has never been in light and serves as the reference
    // for the live one.
    Window built({ 0, 0, 240, 130 });
    built.setContentView(controlPanel());
    const auto dark = built.renderToImage();
    ASSERT_TRUE(dark);
    EXPECT_TRUE(samePicture(*dark, switched));
    // Guards the comparison above, which would also hold if both windows had simply stayed light.
    EXPECT_FALSE(samePicture(light, switched));

    desktop(ColorScheme::light);
    ASSERT_TRUE(live.displayIfNeeded());
    EXPECT_TRUE(samePicture(light, live.bitmap()->makeImage()));
}

// The bubble of a popover is the popover background of its window's look,
// not a fixed light grey.
TEST(ControlAppearance, APopoversBubbleFollowsItsWindow)
{
    for (const auto scheme : { ColorScheme::light, ColorScheme::dark }) {
        Window window({ 0, 0, 200, 200 });
        window.setAppearance(scheme);
        auto root = std::make_shared<View>();
        window.setContentView(root);
        auto anchor = std::make_shared<View>(Rect { 90, 150, 20, 20 });
        root->addSubview(anchor);
        auto popover = std::make_shared<Popover>();
        popover->setContentView(std::make_shared<View>(Rect { 0, 0, 100, 60 }));
        // The popover must be showing before the window is drawn, as the pixel is read from the
        // window's own bitmap.
        ASSERT_TRUE(popover->show(anchor->bounds(), *anchor, RectEdge::minY));
        ASSERT_TRUE(window.display());
        const Rect bubble = popover->frameInRoot();
        // The view's y runs upwards while bitmap rows count from the top, hence the subtraction
        // from the window's height: a bubble centred at y 110 would be read at row 90.
        const PixelRGBA8 inside = window.bitmap()->pixelAt(int(bubble.midX()), int(200 - bubble.midY()));
        const Color expected = resolvedColor(NamedColor::popoverBackground, look(scheme));
        // Only the red channel is compared. The margin of 1.5 steps out of 255 absorbs the
        // rounding to whole pixel values.
        EXPECT_NEAR(inside.r, expected.red() * 255, 1.5) << (scheme == ColorScheme::dark ? "dark" : "light");
    }
}

// The scroller's knob shows against the document behind it in both looks.
TEST(ControlAppearance, TheScrollersKnobShowsInBothLooks)
{
    for (const auto scheme : { ColorScheme::light, ColorScheme::dark }) {
        Window window({ 0, 0, 200, 100 });
        window.setAppearance(scheme);
        auto scroll = std::make_shared<ScrollView>(Rect { 0, 0, 200, 100 });
        scroll->setHasVerticalScroller(true);
        scroll->setDocumentView(std::make_shared<View>(Rect { 0, 0, 190, 400 }));
        // With y running upwards, the 400 high document in a 100 high view scrolls from 0 to 300,
        // so 300 shows its top end.
        scroll->scrollToPoint({ 0, 300 }); // the knob at the top
        window.setContentView(scroll);
        ASSERT_TRUE(window.display());
        // Column 195 lies in the 10 points to the right of the 190 wide document, where the
        // scroller is. The next sample, at column 100 in the same row, lies over the document.
        const PixelRGBA8 knob = window.bitmap()->pixelAt(195, 10);
        const PixelRGBA8 background = window.bitmap()->pixelAt(100, 10);
        EXPECT_GE(contrast(knob, background), 3) << (scheme == ColorScheme::dark ? "dark" : "light");
    }
}

} // namespace

} // namespace ControlAppearanceTests
