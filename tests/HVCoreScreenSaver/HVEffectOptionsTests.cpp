/*
 * Builds the options form from lists of controls and checks its layout, the initial state of its
 * inputs and the order in which edits are reported. Stored values come from a reader over a
 * dictionary, while localized titles come from a strings table in a bundle that the fixture
 * writes. The form keeps its inputs and value labels in maps by control key, which the tests use
 * next to a UI driver that drags and types. A callback given to the form counts changes or records
 * what the labels show at the moment of a report.
 */
#include "HVCoreScreenSaver/Options/HVEffectOptions.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/UITestDriver.h"
#include "tests/HVCoreScreenSaver/TestSupport.h"

#include <gtest/gtest.h>

namespace HVEffectOptionsTests {

using namespace hv;
using platform::Rect;
using platform::Value;
using Kind = HVControl::Kind;

namespace {

// Makes a preferences reader backed by a dictionary. The lambda holds its own copy, so the reader
// stays valid after the argument is gone, and a key that is not in the dictionary reads as nothing
// stored.
HVPreferences::Reader storing(Value::Dictionary values)
{
    return [values](const std::string& key) -> std::optional<Value> {
        auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    };
}

// An integer from 1 to 60 with 30 as its default. The title "Speed" is replaced by "Tempo" from
// the fixture's strings table wherever the form shows it.
HVControl speedControl() { return { "TestSpeed", "Speed", Kind::integer(1, 60), 30, {}, false, 0, " FPS" }; }

// Supplies a saver context with an English strings table and a counter for reported changes.
class EffectOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::SaverBundleFixture fixture;
        fixture.infoPlistDictBody = test::plistString("CFBundleIdentifier", "com.halvorn.test.options");
        // An item of a choice is looked up by the control's key, a dot and its index from zero, so
        // "TestChoice.1" translates the second item. The other items have no entry and keep their
        // built-in titles.
        fixture.saverStringsByLocalization["en"] = "\"TestSpeed\" = \"Tempo\";\n\"TestChoice.1\" = \"Second (en)\";\n";
        context = HVSaverContext::make(fixture.write(directory.path()));
        ASSERT_TRUE(context);
    }

    // The change callback holds a pointer to the fixture, so a form made here must not be used
    // after the test has ended.
    std::shared_ptr<HVEffectOptions> makeForm(std::vector<HVControl> controls, Value::Dictionary stored = {})
    {
        return std::make_shared<HVEffectOptions>(HVPreferences(std::move(controls), storing(std::move(stored))), *context,
            [this] { ++changes; });
    }

    // The wrapping title label of a row, found by its text.
    static const platform::Label* titleLabel(HVEffectOptions& form, const std::string& text)
    {
        for (const auto& view : form.scrollView().documentView()->subviews()) {
            auto* label = dynamic_cast<const platform::Label*>(view.get());
            // Wrapping tells a title from the value labels, which may sit in the same document.
            // The result is a borrowed pointer into the form's view tree, or null if no title has
            // this text.
            if (label && label->wraps() && label->stringValue() == text)
                return label;
        }
        return nullptr;
    }

    test::TemporaryDirectory directory;
    std::optional<HVSaverContext> context;
    int changes = 0;
};

} // namespace

// Rows are 76 points apart and y grows upwards, so the first row has the highest y. Three rows
// need 3 * 76 + 12 = 240 points; one row would need 88 and gets the visible 225 instead.
TEST_F(EffectOptionsTest, RowsStackFromTheTopOfAScrolledDocument)
{
    struct Case {
        std::size_t count;
        double documentHeight;
        std::vector<double> rows;
        double scrollY;
    };
    // The first row's input lies 76 below the document's top: 225 - 76 = 149 and 240 - 76 = 164,
    // then 88 and 12. The scroll offset that shows the top is the document's height less the
    // visible height: 240 - 225 = 15.
    const Case cases[] = {
        { 1, 225, { 149 }, 0 },
        { 3, 240, { 164, 88, 12 }, 15 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<HVControl> controls;
        for (std::size_t i = 0; i < c.count; ++i)
            controls.push_back({ "Row" + std::to_string(i), "Row " + std::to_string(i), Kind::integer(0, 9), 1 });
        auto form = makeForm(controls);
        EXPECT_EQ(form->frame(), (Rect { 0, 0, 512, 225 }));
        EXPECT_EQ(form->scrollView().frame(), (Rect { 0, 0, 512, 225 }));
        EXPECT_TRUE(form->scrollView().hasVerticalScroller());
        EXPECT_FALSE(form->scrollView().drawsBackground());
        EXPECT_EQ(form->scrollView().documentView()->frame().size, (platform::Size { 490, c.documentHeight }));
        EXPECT_EQ(form->scrollView().scrollPoint(), (platform::Point { 0, c.scrollY }));
        for (std::size_t i = 0; i < c.count; ++i) {
            const std::string key = "Row" + std::to_string(i);
            EXPECT_EQ(form->inputs().at(key)->frame(), (Rect { 0, c.rows[i], 365, 28 }));
            // The value label starts 8 points right of the 365-point slider and is centred on its
            // height: (28 - 22) / 2 = 3 would be exact, the layout uses 4.
            EXPECT_EQ(form->values().at(key)->frame(), (Rect { 373, c.rows[i] + 4, 115, 22 }));
            auto* title = titleLabel(*form, "Row " + std::to_string(i));
            ASSERT_TRUE(title);
            // The title begins 2 points above the 28-point input and ends at 30 + 36 = 66, which
            // leaves 10 points of the 76-point row free above it.
            EXPECT_EQ(title->frame(), (Rect { 0, c.rows[i] + 30, 485, 36 }));
        }
    }
}

TEST_F(EffectOptionsTest, EachKindOfControlShowsItsInitialValue)
{
    // The stored values differ from the defaults, so a form that ignored the reader would fail.
    // "TestNegative" has nothing stored and shows its default.
    auto form = makeForm(
        {
            speedControl(),
            { "TestToggleOn", "Sparkle", Kind::toggle(1, 2), 1 },
            { "TestToggleOff", "Glow", Kind::toggle(1, 2), 2 },
            { "TestChoice", "Shape", Kind::choice({ "First", "Second", "Third" }), 1, {}, false, 1 },
            { "TestNegative", "Tilt", Kind::choice({ "Left", "Middle", "Right" }), 0, {}, false, -1 },
            { "TestText", "Message", Kind::text(), 0, "Hello" },
        },
        { { "TestSpeed", Value(12) }, { "TestToggleOn", Value(2) }, { "TestToggleOff", Value(1) }, { "TestChoice", Value(3) },
            { "TestText", Value("Stored") } });
    platform::UITestDriver driver(*form);

    auto* slider = driver.find<platform::Slider>("TestSpeed");
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->doubleValue(), 12);
    EXPECT_EQ(slider->minValue(), 1);
    EXPECT_EQ(slider->maxValue(), 60);
    EXPECT_TRUE(slider->isContinuous());
    EXPECT_EQ(slider->accessibilityLabel(), "Tempo");
    // Accessibility value and visible label are both compared with the context's formatting of 12
    // with the suffix, so the two cannot drift apart unnoticed.
    EXPECT_EQ(slider->accessibilityValue(), context->value(12, " FPS"));
    EXPECT_EQ(form->values().at("TestSpeed")->stringValue(), context->value(12, " FPS"));
    EXPECT_TRUE(titleLabel(*form, "Tempo"));

    auto* on = driver.find<platform::Button>("TestToggleOn");
    auto* off = driver.find<platform::Button>("TestToggleOff");
    ASSERT_TRUE(on && off);
    EXPECT_EQ(on->buttonType(), platform::ButtonType::checkbox);
    // In Kind::toggle(1, 2) the second number is the one for on: stored 2 checks the box and
    // stored 1 leaves it unchecked, each against its default.
    EXPECT_EQ(on->state(), platform::ControlStateValue::on);
    EXPECT_EQ(off->state(), platform::ControlStateValue::off);
    EXPECT_EQ(on->title(), "Sparkle");
    EXPECT_EQ(on->frame().size, (platform::Size { 480, 28 }));
    EXPECT_FALSE(titleLabel(*form, "Sparkle")) << "a checkbox carries its own title";

    auto* choice = driver.find<platform::PopUpButton>("TestChoice");
    ASSERT_TRUE(choice);
    EXPECT_FALSE(choice->pullsDown());
    EXPECT_EQ(choice->itemTitles(), (std::vector<std::string> { "First", "Second (en)", "Third" }));
    // The selected index is the value less the control's offset: stored 3 with offset 1 selects
    // index 2.
    EXPECT_EQ(choice->indexOfSelectedItem(), 2);
    EXPECT_EQ(choice->frame().size, (platform::Size { 485, 28 }));
    // The same rule with a negative offset: default 0 less -1 selects index 1.
    EXPECT_EQ(driver.find<platform::PopUpButton>("TestNegative")->indexOfSelectedItem(), 1);

    auto* text = driver.find<platform::TextField>("TestText");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isEditable());
    EXPECT_EQ(text->stringValue(), "Stored");
    EXPECT_EQ(text->frame().size, (platform::Size { 485, 28 }));

    EXPECT_EQ(form->inputs().size(), 6u);
    // Of these six controls only the slider has a separate value label, so code that looks up
    // values() by key must not expect an entry for the other kinds.
    EXPECT_EQ(form->values().size(), 1u);
    // Filling in the initial values must not count as a change.
    EXPECT_EQ(changes, 0);
}

// When the change callback runs, the label and the accessibility value must already show the
// slider's new number, since a listener may read them.
TEST_F(EffectOptionsTest, ADraggedSliderShowsItsValueBeforeTheChangeIsReported)
{
    std::vector<std::pair<std::string, std::string>> seen;
    // Declared before it is assigned because the callback captures it by reference. During
    // construction the pointer is still null, so the callback depends on the form not reporting
    // changes while it is being built.
    std::shared_ptr<HVEffectOptions> form;
    form = std::make_shared<HVEffectOptions>(HVPreferences({ speedControl() }, nullptr), *context, [&] {
        auto* slider = dynamic_cast<platform::Slider*>(form->inputs().at("TestSpeed").get());
        seen.emplace_back(form->values().at("TestSpeed")->stringValue(), context->value(slider->integerValue(), " FPS"));
        EXPECT_EQ(slider->accessibilityValue(), seen.back().first);
    });
    platform::UITestDriver driver(*form);
    ASSERT_TRUE(driver.dragSlider("TestSpeed", 45, 4)) << driver.lastError();
    // Without a report the loop below would check nothing and pass.
    ASSERT_FALSE(seen.empty());
    for (const auto& [shown, expected] : seen)
        EXPECT_EQ(shown, expected);
    EXPECT_EQ(seen.back().first, context->value(45, " FPS"));
}

// An edit of a text field is reported without refreshing the value labels; a control's action
// refreshes them and then reports.
TEST_F(EffectOptionsTest, TypingReportsEveryEditWithoutTouchingLabels)
{
    std::vector<std::string> labels;
    std::shared_ptr<HVEffectOptions> form;
    form = std::make_shared<HVEffectOptions>(
        HVPreferences({ speedControl(), { "TestText", "Message", Kind::text(), 0, "" } }, nullptr), *context,
        [&] { labels.push_back(form->values().at("TestSpeed")->stringValue()); });
    // Setting the slider in code leaves its label at 30. The stale label is the marker here: a
    // report that sees 30 came without a refresh, and one that sees 50 came after it.
    dynamic_cast<platform::Slider*>(form->inputs().at("TestSpeed").get())->setIntegerValue(50);
    platform::UITestDriver driver(*form);
    ASSERT_TRUE(driver.type("TestText", "xy")) << driver.lastError();
    EXPECT_EQ(dynamic_cast<platform::TextField*>(form->inputs().at("TestText").get())->stringValue(), "xy");
    // One report per typed character, then one when the edited field sends
    // its action at the end of the editing.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0], context->value(30, " FPS"));
    EXPECT_EQ(labels[1], context->value(30, " FPS"));
    // Ending the edit is the field's action, which refreshes the labels first.
    EXPECT_EQ(labels[2], context->value(50, " FPS"));
}

} // namespace HVEffectOptionsTests
