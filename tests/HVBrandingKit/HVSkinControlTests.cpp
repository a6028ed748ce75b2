/*
 * Checks a run of skin buttons: how descriptions of controls become buttons in a row, how their
 * faces and symbols are drawn, and how clicks reach their actions. A run takes a style, a scale
 * and a list of controls, and lays the buttons out in order from the leading edge. Drawing is
 * judged by the pixels of a bitmap as large as the run. Behaviour is tested through a driver that
 * clicks by identifier, or presses, drags and releases at points of a window.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinControlButton.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinControlRun.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinShellMetrics.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ShapePaths.h"
#include "Platform/UI/UITestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/HVBrandingKit/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace HVSkinControlTests {

using hv::HVSkinButtonStyle;
using hv::HVSkinControl;
using hv::HVSkinControlButton;
using hv::HVSkinControlRun;
using hv::HVSkinFinish;
using hv::HVSkinShellMetrics;
using hv::HVSkinStyle;
using hv::HVSkinWellTone;
using platform::BitmapContext;
using platform::PixelRGBA8;

namespace {

// The style shared by the tests, so the greys and border differences expected below belong to this
// finish and well tone.
HVSkinStyle shareChipStyle(bool contrast = false)
{
    return { HVSkinFinish::blackChrome, contrast, false, std::nullopt, HVSkinWellTone::deep };
}

// Label and help are fixed, while the symbol can be swapped for a name that draws nothing when a
// test needs a bare face.
HVSkinControl actionControl(std::string id, std::function<void()> action, bool enabled = true,
    std::string symbol = "square.and.arrow.up")
{
    return { std::move(id), std::move(symbol), "share", std::string("help"), enabled, std::move(action) };
}

// The run drawn into a bitmap of its own size, one pixel per point.
std::unique_ptr<BitmapContext> drawn(HVSkinControlRun& run)
{
    // The runs drawn here have whole sizes, so the casts lose nothing and pixel (x, y) lies at
    // point (x, y) of the run.
    auto context = BitmapContext::make(static_cast<int>(run.frame().size.width), static_cast<int>(run.frame().size.height));
    run.display(*context);
    return context;
}

} // namespace

TEST(HVSkinShellMetrics, RunWidthGrowsByControlAndGap)
{
    // A run of n controls is n × 48 + (n − 1) × 8 wide, so three give 144 + 16 = 160. Zero and
    // negative counts give 0, where the formula alone would give −8 for an empty run.
    const std::pair<int, double> cases[] = { { -3, 0 }, { 0, 0 }, { 1, 48 }, { 2, 104 }, { 3, 160 } };
    for (const auto& [count, width] : cases)
        EXPECT_EQ(HVSkinShellMetrics::runWidth(count), width) << count;
}

TEST(HVSkinControl, HelpFallsBackToTheLabel)
{
    const HVSkinControl control("options.share", "square.and.arrow.up", "Share", std::nullopt, true, [] { });
    // The missing help is filled in when the control is built, so the button can take it for its
    // tooltip as it stands.
    EXPECT_EQ(control.help, "Share");
    HVSkinControlRun run(shareChipStyle(), 1, { control });
    EXPECT_EQ(run.buttons().front()->toolTip(), "Share");
    EXPECT_EQ(run.buttons().front()->accessibilityLabel(), "Share");
}

TEST(HVSkinControlRun, LaysOutControlsInOrderAtTheirFixedSize)
{
    HVSkinControlRun empty(shareChipStyle(), 1, {});
    EXPECT_EQ(empty.frame().size.width, 0);

    HVSkinControlRun run(shareChipStyle(), 1,
        { actionControl("a", [] { }), actionControl("b", [] { }), actionControl("c", [] { }) });
    EXPECT_EQ(run.frame().size, (platform::Size { 160, 36 }));
    const auto buttons = run.buttons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[2]->identifier(), "c");
    // The third button starts after two controls and two gaps: 2 × (48 + 8) = 112.
    EXPECT_EQ(buttons[2]->frame(), (platform::Rect { 112, 0, 48, 36 }));
}

// A person reading right to left finds the run's first control at its
// right end, and at its left end again once the desktop reads left to right.
TEST(HVSkinControlRun, RunsFromTheLeadingEdge)
{
    std::vector<std::string> clicked;
    // The identifier is captured by value, but the list by reference, so the list has to outlive
    // the clicks.
    const auto control = [&](const char* id) { return actionControl(id, [&clicked, id] { clicked.push_back(id); }); };
    desktoptest::Desktop desktop({ .rightToLeft = true });
    auto run = std::make_shared<HVSkinControlRun>(shareChipStyle(), 1, std::vector { control("first"), control("second"), control("third") });
    platform::Window window({ { 0, 0 }, run->frame().size });
    window.setContentView(run);
    window.makeKeyAndOrderFront();
    platform::UITestDriver person(window);
    // The centres of the outer buttons: 48 / 2 = 24 and 112 + 24 = 136, both at half of the height
    // of 36.
    const platform::Point leftEnd { 24, 18 }, rightEnd { 136, 18 };
    person.clickAt(rightEnd);
    person.clickAt(leftEnd);
    // The default settings read left to right. The run already exists, so it has to follow the
    // change without being rebuilt, and the same two points then hit swapped controls.
    desktop.change({});
    person.clickAt(rightEnd);
    person.clickAt(leftEnd);
    EXPECT_EQ(clicked, (std::vector<std::string> { "first", "third", "third", "first" }));
}

TEST(HVSkinControlRun, ScaleTwoDoublesEverythingButTheBorder)
{
    HVSkinControlRun run(shareChipStyle(), 2, { actionControl("options.share", [] { }) });
    EXPECT_EQ(run.frame().size, (platform::Size { 96, 72 }));
    const auto& style = run.buttons().front()->buttonStyle();
    // Inset and radius are twice their values of 7 and 6 at scale 1, while the border stays at 1.
    // The symbol box is what the inset leaves: 96 − 28 = 68 by 72 − 28 = 44.
    EXPECT_EQ(style.symbolInset(), 14);
    EXPECT_EQ(style.cornerRadius(), 12);
    EXPECT_EQ(style.borderWidth(), 1);
    EXPECT_EQ(style.symbolBox({ 0, 0, 96, 72 }), (platform::Rect { 14, 14, 68, 44 }));

    // Drawn: the white symbol stays inside its box; the border is one pixel.
    const auto picture = drawn(run);
    int symbolPixels = 0;
    for (int row = 0; row < 72; ++row) {
        for (int column = 0; column < 96; ++column) {
            const auto pixel = picture->pixelAt(column, row);
            // The far edges are excluded: 14 + 68 = 82 and 14 + 44 = 58.
            const bool insideBox = column >= 14 && column < 82 && row >= 14 && row < 58;
            // A red value above 200 tells the white symbol from the dark face and its border.
            if (pixel.r > 200) {
                EXPECT_TRUE(insideBox) << column << ',' << row;
                ++symbolPixels;
            }
        }
    }
    // Without this count, the loop would also pass if no symbol were drawn at all.
    EXPECT_GT(symbolPixels, 40);
    // Row 36 crosses the left edge: a border pixel lighter than the face inside it.
    EXPECT_GT(picture->pixelAt(0, 36).r, picture->pixelAt(1, 36).r + 40);
    // Equal pixels from the second column on show that the border ended after one pixel and did
    // not grow with the scale.
    EXPECT_EQ(picture->pixelAt(1, 36), picture->pixelAt(2, 36));
}

// The face's corners bend gradually (continuous corners), not as quarter
// circles: at scale 4 (radius 24) its coverage matches the continuous shape
// and visibly differs from a circular rounded rectangle.
TEST(HVSkinButtonStyle, CornersAreContinuous)
{
    // At scale 4, the 48 × 36 button with radius 6 becomes 192 × 144 with radius 24, large enough
    // for the two kinds of curve to differ by whole pixels.
    const HVSkinButtonStyle style(shareChipStyle(), 4);
    const platform::Rect bounds { 0, 0, 192, 144 };
    auto button = BitmapContext::make(192, 144);
    style.draw(*button, bounds, nullptr, false, true);
    // Fills a reference shape on a clear bitmap. Just the alpha is compared later, so any opaque
    // colour would do.
    const auto shape = [&](const platform::Path& path) {
        auto context = BitmapContext::make(192, 144);
        context->setFillColor(platform::Color::white());
        context->fillPath(path);
        return context;
    };
    platform::Path circular;
    circular.addRoundedRect(bounds, 24, 24);
    const auto continuous = shape(platform::continuousRoundedRectPath(bounds, 24));
    const auto plain = shape(circular);
    // Pixels whose coverage differs by more than a third: edge antialiasing
    // alone never does.
    int offContinuous = 0;
    int offCircular = 0;
    for (int row = 0; row < 144; ++row) {
        for (int column = 0; column < 192; ++column) {
            const int alpha = button->pixelAt(column, row).a;
            // 85 is a third of 255; the comparison yields 0 or 1, which is added to the count.
            offContinuous += std::abs(alpha - continuous->pixelAt(column, row).a) > 85;
            offCircular += std::abs(alpha - plain->pixelAt(column, row).a) > 85;
        }
    }
    EXPECT_EQ(offContinuous, 0);
    // Proves that the comparison can tell the two curves apart, since a count of zero for the
    // continuous shape would mean little if the threshold were too coarse.
    EXPECT_GT(offCircular, 20);
}

// Held down through its window, the button swaps to the pressed gradient
// and the stronger border; dragged off while held, and released, it draws
// plain again, and only the release on it acts.
TEST(HVSkinControlRun, AHeldButtonDrawsPressedAndReleasedDrawsPlain)
{
    int runs = 0;
    // The symbol is "none" so that the samples below read the bare face.
    auto run = std::make_shared<HVSkinControlRun>(shareChipStyle(), 1, std::vector { actionControl("a", [&] { ++runs; }, true, "none") });
    platform::Window window({ { 0, 0 }, run->frame().size });
    window.setContentView(run);
    platform::UITestDriver person(window);
    // Drawn before the press, as the reference for the later pictures.
    const auto atRest = drawn(*run);
    const platform::Point centre = platform::UITestDriver::centreInWindow(*run->buttons().front());

    ASSERT_TRUE(person.pressAt(centre));
    const auto held = drawn(*run);
    // Grey 0.19 on top at rest, black when pressed; black at the bottom at
    // rest, grey 0.12 when pressed.
    EXPECT_NEAR(atRest->pixelAt(24, 2).r, 0.19 * 255 * 34 / 35, 4);
    // The greys expected here come to about 47 (0.19 × 255 × 34 / 35) and about 30 (0.12 × 255 ×
    // 34 / 35). The tolerance of 4 allows for rounding and still keeps both well apart from black.
    EXPECT_LT(held->pixelAt(24, 2).r, 4);
    EXPECT_LT(atRest->pixelAt(24, 34).r, 4);
    EXPECT_NEAR(held->pixelAt(24, 34).r, 0.12 * 255 * 34 / 35, 4);
    // Column 0 at half height is the left border, away from the corners.
    EXPECT_GT(held->pixelAt(0, 18).r, atRest->pixelAt(0, 18).r + 40);

    const auto sameAsAtRest = [&](const BitmapContext& picture, const char* what) {
        // Top, bottom and border are the places where the pressed picture was seen to differ, so
        // equality there means that the button is drawn plain again.
        for (auto [x, y] : { std::pair { 24, 2 }, std::pair { 24, 34 }, std::pair { 0, 18 } })
            EXPECT_EQ(picture.pixelAt(x, y).r, atRest->pixelAt(x, y).r) << what << " at " << x << "," << y;
    };
    person.dragTo({ centre.x + 200, centre.y });
    sameAsAtRest(*drawn(*run), "dragged off");
    // The release lies 200 points to the right, far outside the 48-point button, so the press is
    // cancelled and the action does not run.
    person.releaseAt({ centre.x + 200, centre.y });
    EXPECT_EQ(runs, 0);
    person.pressAt(centre);
    person.releaseAt(centre);
    sameAsAtRest(*drawn(*run), "released");
    // A press and a release both on the button make one click; the cancelled press has left
    // nothing behind.
    EXPECT_EQ(runs, 1);
}

TEST(HVSkinControlRun, DisabledControlsNeitherActNorShowFullSymbols)
{
    int runs = 0;
    HVSkinControlRun run(shareChipStyle(), 1,
        { actionControl("on", [&] { ++runs; }), actionControl("off", [&] { ++runs; }, false),
            actionControl("blank", [] { }, true, "no.such.symbol") });
    platform::UITestDriver driver(run);
    EXPECT_FALSE(driver.click("off"));
    EXPECT_EQ(driver.lastError(), "off is disabled");
    // Being disabled holds on both paths: the driver refuses with a reason, and a click sent
    // straight to the button does not act either.
    EXPECT_FALSE(run.buttons()[1]->performClick());
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(driver.click("on"));
    EXPECT_EQ(runs, 1);

    // Where the enabled symbol covers a pixel fully, the disabled one leaves
    // 40 % of white over the bare face.
    const auto picture = drawn(run);
    int compared = 0;
    // Rows 7 to 28 and columns 7 to 40 are the symbol box of the first button, an inset of 7 on
    // each side of 48 × 36.
    for (int row = 7; row < 29; ++row) {
        for (int column = 7; column < 41; ++column) {
            // Partly covered edge pixels are skipped, since their mix depends on the coverage and
            // not just on the opacity.
            if (picture->pixelAt(column, row).r != 255)
                continue;
            // The buttons start at 0, 56 and 112, so adding 112 reaches the same spot on the
            // button without a symbol, and adding 56 the same spot on the disabled one.
            const double face = picture->pixelAt(column + 112, row).r;
            // White at 40 % over the face: a face value of 30 would give 30 + 0.4 × 225 = 120.
            EXPECT_NEAR(picture->pixelAt(column + 56, row).r, face + 0.4 * (255 - face), 2) << column << ',' << row;
            ++compared;
        }
    }
    // Makes sure that the loop found fully covered pixels to compare.
    EXPECT_GT(compared, 10);
}

TEST(HVSkinControlRun, ShareRunsBeforeSharingThenOffersTheLink)
{
    std::vector<std::string> events;
    // The run hands each share to this function, so the test can record what would be offered and
    // in which order.
    const auto opener = [&](const HVSkinControl::Share& share) {
        events.push_back("share " + share.item + " " + share.subject + " " + share.message);
    };
    // Three cases: a share with a step to run before it, one without, and a disabled one whose
    // step must not run.
    HVSkinControlRun run(shareChipStyle(), 1,
        {
            HVSkinControl("options.share", "square.and.arrow.up", "Share", std::nullopt, true,
                HVSkinControl::Share("https://example.org/a", "Subject", "Message", [&] { events.push_back("before"); })),
            HVSkinControl("plain.share", "square.and.arrow.up", "Share", std::nullopt, true,
                HVSkinControl::Share("https://example.org/b", "S", "M")),
            HVSkinControl("off.share", "square.and.arrow.up", "Share", std::nullopt, false,
                HVSkinControl::Share("https://example.org/c", "S", "M", [&] { events.push_back("never"); })),
        },
        opener);
    platform::UITestDriver driver(run);
    EXPECT_TRUE(driver.click("options.share"));
    EXPECT_TRUE(driver.click("plain.share"));
    EXPECT_FALSE(driver.click("off.share"));
    // The first control's own step comes ahead of its share, the second shares at once, and the
    // disabled one adds neither step nor share.
    EXPECT_EQ(events, (std::vector<std::string> { "before", "share https://example.org/a Subject Message", "share https://example.org/b S M" }));
    EXPECT_EQ(driver.find("options.share")->toolTip(), "Share");
}

TEST(HVSkinControlRun, BadScalesDrawAtOne)
{
    // Zero, negative, NaN and infinite scales are replaced by 1, which gives the plain 48 × 36.
    // Multiplying by them instead would leave a frame that is empty, negative or not finite.
    for (const double scale : { 0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        HVSkinControlRun run(shareChipStyle(), scale, { actionControl("a", [] { }) });
        EXPECT_EQ(run.frame().size, (platform::Size { 48, 36 })) << scale;
    }
}

} // namespace HVSkinControlTests
