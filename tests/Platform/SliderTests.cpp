/*
 * Checks a slider's value rules, when it sends its action, and how it maps values to positions.
 * Values are clamped to the range before they are rounded, and dragging goes through
 * beginTracking, trackToValue and endTracking, with the action reporting changes made that way but
 * not those made from code. The last case compares knob geometry and drawn pixels in both layout
 * directions.
 */
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/UI/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace SliderTests {

using namespace platform;

namespace {

struct RoundingCase {
    double minValue;
    double maxValue;
    double value;
    std::int64_t expected;
};

TEST(Slider, IntegerValueRoundsHalfAwayFromZeroWithinTheRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3. Where rounding leaves the
    // range, the nearest integer inside it is used: 3.5 would give 4, above the maximum, and so
    // becomes 3. Results beyond 64 bits stop at the type's limits instead of overflowing.
    const RoundingCase cases[] = {
        { 0, 100, 2.5, 3 },
        { 0, 100, 2.4999, 2 },
        { -10, 10, -2.5, -3 },
        { -10, 10, -2.4999, -2 },
        { 0, 100, 99.5, 100 },
        { 0, 100, 250, 100 },   // clamped to the maximum first
        { 0, 100, -7, 0 },      // clamped to the minimum first
        { 0.5, 3.5, 3.5, 3 },   // rounds to 4, outside the range's integers
        { 0.5, 3.5, 0.5, 1 },
        { 10, 20, nan, 10 },    // not finite: the minimum
        { 10, 20, inf, 10 },
        { 10, 20, -inf, 10 },
        { 0, 1e300, 1e300, std::numeric_limits<std::int64_t>::max() },
        { -1e300, 0, -1e300, std::numeric_limits<std::int64_t>::min() },
    };
    for (const auto& c : cases) {
        // The tested value goes in through the setter, after the range is in place.
        Slider slider({}, 0, c.minValue, c.maxValue);
        slider.setDoubleValue(c.value);
        EXPECT_EQ(slider.integerValue(), c.expected) << "range " << c.minValue << "..." << c.maxValue << " value " << c.value;
    }
}

TEST(Slider, BoundsThatAreNotFiniteAreIgnoredAndTheValueFollowsNewBounds)
{
    // The steps build on each other: the infinite maximum leaves 100 standing, the new maximum of
    // 20 pulls the value down from 50, and a minimum of 30 above that maximum lifts it to 30.
    Slider slider({}, 50, 0, 100);
    slider.setMaxValue(std::numeric_limits<double>::infinity());
    EXPECT_EQ(slider.maxValue(), 100);
    slider.setMaxValue(20);
    EXPECT_EQ(slider.doubleValue(), 20);
    slider.setMinValue(30); // upside down: the minimum wins
    EXPECT_EQ(slider.doubleValue(), 30);
}

// Records the integer value at each action sent. The action captures this, so a fixture must stay
// where it was constructed.
struct DragFixture {
    Slider slider { {}, 10, 0, 100 };
    std::vector<std::int64_t> sent;
    DragFixture()
    {
        slider.setAction([this](Control& control) { sent.push_back(static_cast<Slider&>(control).integerValue()); });
    }
    void drag(std::vector<double> values)
    {
        slider.beginTracking();
        for (double v : values)
            slider.trackToValue(v);
        slider.endTracking();
    }
};

TEST(Slider, ContinuousDragSendsEveryChangedValue)
{
    DragFixture f;
    f.drag({ 20, 20, 35, 150 });
    // The second 20 changes nothing and is not sent, and 150 is clamped to 100 before it is
    // reported.
    EXPECT_EQ(f.sent, (std::vector<std::int64_t> { 20, 35, 100 }));
    EXPECT_FALSE(f.slider.isTracking());
}

TEST(Slider, DragOfAnIntermittentSliderSendsOnceWhenItEnds)
{
    DragFixture f;
    f.slider.setContinuous(false);
    f.drag({ 20, 35 });
    EXPECT_EQ(f.sent, (std::vector<std::int64_t> { 35 }));
    // The slider already stands at 35 from the first drag, so this one ends where it began.
    f.drag({ 35 }); // no change: nothing to report
    EXPECT_EQ(f.sent.size(), 1u);
}

TEST(Slider, SettingTheValueFromCodeOrWhileDisabledSendsNothing)
{
    DragFixture f;
    // Here the slider is still enabled, so this call alone shows that a value set from code sends
    // nothing.
    f.slider.setDoubleValue(70);
    f.slider.setEnabled(false);
    f.drag({ 80 });
    EXPECT_TRUE(f.sent.empty());
}

// The filled part of the track runs from the minimum, at the leading edge.
TEST(Slider, FillsFromTheLeadingEdge)
{
    for (const auto direction : { LayoutDirection::leftToRight, LayoutDirection::rightToLeft }) {
        SCOPED_TRACE(direction == LayoutDirection::rightToLeft ? "right to left" : "left to right");
        const bool rightToLeft = direction == LayoutDirection::rightToLeft;
        Slider slider({ 0, 0, 200, 28 }, 25, 0, 100);
        slider.setUserInterfaceLayoutDirection(direction);
        // The knob's center travels from 10 to 190, that is 180 points. A value of 25 lies a
        // quarter of the way along, at 10 + 45 = 55, or at 190 - 45 = 145 when mirrored.
        EXPECT_NEAR(slider.knobRect().midX(), rightToLeft ? 145 : 55, 1e-9);
        EXPECT_NEAR(slider.valueForPosition(rightToLeft ? 190 : 10), 0, 1e-9);
        EXPECT_NEAR(slider.valueForPosition(rightToLeft ? 10 : 190), 100, 1e-9);
        auto bitmap = BitmapContext::make(200, 28, 1);
        ASSERT_TRUE(bitmap);
        slider.display(*bitmap);
        const Color accent = resolvedColor(NamedColor::accent, slider.environment());
        // Allows a few levels of difference from drawing, and requires a nearly opaque pixel so
        // that a faint blend does not count as accent.
        const auto isAccent = [&](PixelRGBA8 pixel) { return std::abs(pixel.b - accent.blue() * 255) < 8 && std::abs(pixel.r - accent.red() * 255) < 8 && pixel.a > 240; };
        // The track's row: accent between the minimum's end and the knob only.
        EXPECT_TRUE(isAccent(bitmap->pixelAt(rightToLeft ? 180 : 20, 14)));
        // Column 180, or 20 when mirrored, lies beyond the knob on the maximum's side, where the
        // track must not be filled.
        EXPECT_FALSE(isAccent(bitmap->pixelAt(rightToLeft ? 20 : 180, 14)));
    }
}

} // namespace

} // namespace SliderTests
