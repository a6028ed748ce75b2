/*
 * Operates controls through a test driver and checks what reaches them. The sheet's controls
 * append to a log when their actions fire, so the log shows which actions ran, in what order and
 * with what values, while the driver's return value tells whether an attempt succeeded. Tests
 * build a sheet, put a driver on its panel, and often place an obstacle such as a covering view, a
 * second sheet or a scroll offset that must make the driver refuse. The last test drives a bare
 * view tree instead.
 */
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/UITestDriver.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace UITestDriverTests {

using namespace platform;

namespace {

// An options sheet in miniature: a scrolling form of three rows above a row
// of three action buttons, every action logged.
struct OptionsSheet {
    std::shared_ptr<Panel> panel = std::make_shared<Panel>(Rect { 0, 0, 560, 440 });
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect { 24, 120, 512, 225 });
    std::shared_ptr<Slider> rate = std::make_shared<Slider>(Rect { 0, 164, 365, 28 }, 30, 10, 100);
    std::shared_ptr<Label> rateValue = std::make_shared<Label>(Rect { 373, 168, 115, 22 }, "30");
    std::shared_ptr<Button> sound = std::make_shared<Button>(Rect { 0, 88, 480, 28 }, ButtonType::checkbox);
    std::shared_ptr<PopUpButton> look = std::make_shared<PopUpButton>(Rect { 0, 12, 485, 28 });
    std::vector<std::string> log;

    // The actions capture this, so a sheet must stay at its address, neither copied nor moved, for
    // as long as its controls can fire.
    OptionsSheet()
    {
        auto document = std::make_shared<View>(Rect { 0, 0, 490, 240 });
        rate->setIdentifier("StarfoldFrameRate");
        rate->setAction([this](Control&) {
            // The label is updated first and the log entry is taken from it, so each entry also
            // shows that the label kept up with the slider.
            rateValue->setStringValue(std::to_string(rate->integerValue()));
            log.push_back("rate " + rateValue->stringValue());
        });
        sound->setIdentifier("StarfoldSound");
        sound->setTitle("Sound");
        sound->setAction([this](Control&) { log.push_back(sound->state() == ControlStateValue::on ? "sound on" : "sound off"); });
        look->setIdentifier("StarfoldLook");
        look->addItemsWithTitles({ "Classic", "Rainbow" });
        look->setAction([this](Control&) { log.push_back("look " + std::to_string(look->indexOfSelectedItem())); });
        // The explicit list type gives the four different control pointers one common base type to
        // loop over.
        for (auto view : std::initializer_list<std::shared_ptr<View>> { rate, rateValue, sound, look })
            document->addSubview(view);
        scroll->setDocumentView(document);
        // A 240-point document in a 225-point viewport leaves 15 points to scroll. With y running
        // upwards, 15 shows the top of the form.
        scroll->scrollToPoint({ 0, 15 });

        auto content = std::make_shared<View>();
        content->addSubview(scroll);
        auto actions = std::make_shared<View>(Rect { 24, 40, 512, 32 });
        addAction(*actions, "options.about", "About…", { 0, 0, 248, 32 });
        // The button is returned so that its state can be set in the same statement.
        addAction(*actions, "options.revertDefaults", "Revert to Defaults", { 256, 0, 124, 32 })->setEnabled(false);
        // This makes Return trigger the button, which the sheet test relies on.
        addAction(*actions, "options.done", "Done", { 388, 0, 124, 32 })->setKeyEquivalent(Button::returnKeyEquivalent);
        content->addSubview(actions);
        panel->setContentView(content);
    }

    std::shared_ptr<Button> addAction(View& row, const std::string& identifier, const std::string& title, Rect frame)
    {
        auto button = std::make_shared<Button>(frame);
        button->setIdentifier(identifier);
        button->setTitle(title);
        // The identifier is captured by value, because the parameter is a reference that need not
        // outlive this call.
        button->setAction([this, identifier](Control&) { log.push_back(identifier); });
        row.addSubview(button);
        return button;
    }
};

TEST(UITestDriver, ClicksOnlyWhatAPersonCouldClick)
{
    OptionsSheet sheet;
    UITestDriver driver(*sheet.panel);
    EXPECT_TRUE(driver.click("options.done"));
    EXPECT_FALSE(driver.click("options.revertDefaults"));
    EXPECT_NE(driver.lastError().find("disabled"), std::string::npos);
    EXPECT_FALSE(driver.click("options.missing"));
    EXPECT_FALSE(driver.click("StarfoldFrameRate")); // a slider is not clicked
    driver.find("options.about")->setHidden(true);
    EXPECT_FALSE(driver.click("options.about"));
    // The refused clicks must also have had no effect: only the first one left an entry.
    EXPECT_EQ(sheet.log, (std::vector<std::string> { "options.done" }));
}

TEST(UITestDriver, AViewInFrontOfAControlBlocksItUnlessItLetsClicksThrough)
{
    OptionsSheet sheet;
    // Added last, so it lies in front, and its height of 100 covers the action row at 40 to 72.
    auto cover = std::make_shared<View>(Rect { 0, 0, 560, 100 });
    sheet.panel->contentView()->addSubview(cover);
    UITestDriver driver(*sheet.panel);
    EXPECT_FALSE(driver.click("options.about"));
    // The cover stays where it is; only its part in hit testing changes.
    cover->setHitTestingDisabled(true);
    EXPECT_TRUE(driver.click("options.about"));
}

TEST(UITestDriver, ASheetInFrontTakesTheKeysAndBlocksTheWindowBehind)
{
    OptionsSheet options;
    OptionsSheet about;
    options.panel->beginSheet(about.panel);
    UITestDriver driver(*options.panel);
    EXPECT_FALSE(driver.click("options.done"));
    EXPECT_TRUE(driver.pressKey(Key::returnKey));
    EXPECT_TRUE(options.log.empty());
    // Both sheets have a button bound to Return, so the separate logs show which of the two got
    // the key.
    EXPECT_EQ(about.log, (std::vector<std::string> { "options.done" }));
}

TEST(UITestDriver, DraggingASliderSendsTheIntermediateAndFinalValues)
{
    OptionsSheet sheet;
    UITestDriver driver(*sheet.panel);
    ASSERT_TRUE(driver.dragSlider("StarfoldFrameRate", 70, 4)) << driver.lastError();
    // Four steps from 30 to 70 are 10 apart, and the action fires at each of them, the final value
    // included.
    EXPECT_EQ(sheet.log, (std::vector<std::string> { "rate 40", "rate 50", "rate 60", "rate 70" }));
    EXPECT_EQ(sheet.rateValue->stringValue(), "70");
    // NaN is no position on the slider, so the drag is refused.
    EXPECT_FALSE(driver.dragSlider("StarfoldFrameRate", std::numeric_limits<double>::quiet_NaN()));
}

TEST(UITestDriver, TogglesCheckboxesAndChoosesPopUpItems)
{
    OptionsSheet sheet;
    UITestDriver driver(*sheet.panel);
    EXPECT_TRUE(driver.toggle("StarfoldSound"));
    EXPECT_TRUE(driver.toggle("StarfoldSound"));
    EXPECT_FALSE(driver.toggle("options.done"));
    EXPECT_TRUE(driver.selectPopUpItem("StarfoldLook", 1));
    // Two items have the indices 0 and 1, so 2 is out of range. The log below shows that the
    // refusal fired no action.
    EXPECT_FALSE(driver.selectPopUpItem("StarfoldLook", 2));
    EXPECT_EQ(sheet.log, (std::vector<std::string> { "sound on", "sound off", "look 1" }));
}

TEST(UITestDriver, AControlScrolledOutOfSightCannotBeReached)
{
    OptionsSheet sheet;
    UITestDriver driver(*sheet.panel);
    // The pop-up's row (12...40 of a 240-point document) shows only from
    // scroll point 0 upwards: at 15 its centre at 26 is still visible; at
    // a document of 300 scrolled to the top it is not.
    EXPECT_TRUE(driver.selectPopUpItem("StarfoldLook", 0));
    sheet.scroll->documentView()->setFrameSize({ 490, 300 });
    // 300 - 225 = 75 is the top of the taller document. The visible part is then 75 to 300, and
    // the pop-up at 12 to 40 lies wholly below it.
    sheet.scroll->scrollToPoint({ 0, 75 });
    EXPECT_FALSE(driver.selectPopUpItem("StarfoldLook", 1));
}

TEST(UITestDriver, DrivesAViewTreeOutsideAnyWindow)
{
    auto root = std::make_shared<View>(Rect { 0, 0, 200, 100 });
    auto field = std::make_shared<TextField>(Rect { 10, 10, 180, 28 });
    field->setIdentifier("QuotewireQuote");
    root->addSubview(field);
    UITestDriver driver(*root);
    ASSERT_TRUE(driver.type("QuotewireQuote", "Hi")) << driver.lastError();
    EXPECT_EQ(field->stringValue(), "Hi");
    // Typing finds the field by its identifier, but with no panel around the tree the Return key
    // is reported as not handled.
    EXPECT_FALSE(driver.pressKey(Key::returnKey));
}

} // namespace

} // namespace UITestDriverTests
