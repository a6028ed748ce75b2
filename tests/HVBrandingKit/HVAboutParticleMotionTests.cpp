#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutParticleMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>
#include "tests/Support/NonFinite.h"

namespace HVAboutParticleMotionTests {

using hv::HVAboutAnimationStyle;
using hv::HVAboutParticleMotion;
using hv::HVAboutVector;
using Style = HVAboutAnimationStyle;

namespace {

using hv::test::nan;
constexpr double pi = std::numbers::pi;
const platform::Rect screen { 0, 0, 1000, 800 };
const platform::Point spawn { 500, 400 };

// Answers the scripted values in order, then the middle of each range; it
// remembers every range it was asked for.
struct ScriptedSource {
    std::deque<double> values;
    std::vector<std::pair<double, double>> ranges;

    hv::HVAboutRandomSource source()
    {
        return [this](double lower, double upper) {
            ranges.emplace_back(lower, upper);
            if (values.empty())
                return (lower + upper) / 2;
            const double value = values.front();
            values.pop_front();
            return value;
        };
    }
};

struct LawCase {
    std::string name;
    Style style;
    int index;
    std::vector<double> draws;
    // Changes the made motion before it is advanced (a marble put near the floor).
    std::function<void(HVAboutParticleMotion&)> setup;
    HVAboutVector initialVelocity;
    double step;
    int steps;
    platform::Point finalPosition;
    int bounces;
    double finalAge;
};

void PrintTo(const LawCase& row, std::ostream* out) { *out << row.name; }

class ParticleLaws : public ::testing::TestWithParam<LawCase> { };

TEST_P(ParticleLaws, InitialStateStepsBouncesAndLifetime)
{
    const auto& row = GetParam();
    ScriptedSource script { { row.draws.begin(), row.draws.end() }, {} };
    const auto random = script.source();
    HVAboutParticleMotion motion(row.style, spawn, screen, row.index, random);
    EXPECT_NEAR(motion.velocity.dx, row.initialVelocity.dx, 1e-9);
    EXPECT_NEAR(motion.velocity.dy, row.initialVelocity.dy, 1e-9);
    if (row.setup)
        row.setup(motion);
    int bounces = 0;
    for (int step = 0; step < row.steps; ++step)
        bounces += motion.advance(row.step, screen, 24, random);
    EXPECT_NEAR(motion.position.x, row.finalPosition.x, 1e-6);
    EXPECT_NEAR(motion.position.y, row.finalPosition.y, 1e-6);
    EXPECT_EQ(bounces, row.bounces);
    EXPECT_DOUBLE_EQ(motion.age, row.finalAge);
    // Every range handed to the source was a proper closed range.
    for (const auto& [lower, upper] : script.ranges)
        EXPECT_LE(lower, upper);
}

const double root2 = std::sqrt(2.0);

INSTANTIATE_TEST_SUITE_P(AllStyles, ParticleLaws,
    ::testing::Values(
        // Thrown up, falling under 420: x = 100 t, y = 300 t - 210 t².
        LawCase { "tossedHalfSecond", Style::tossedIcons, 0, { 100, 300, 1 }, {}, { 100, 300 }, 0.05, 10, { 550, 400 + 150 - 52.5 }, 0, 0.5 },
        // At 5.99 a step of 0.05 ends the life at exactly 6 and moves nothing.
        LawCase { "tossedLifetime", Style::tossedIcons, 0, { 0, 300, 0 },
            [](HVAboutParticleMotion& m) { m.age = 5.99; }, { 0, 300 }, 0.05, 3, { 500, 400 }, 0, 6 },
        // Draws outside their ranges are kept inside: 999 → 220, -5 → 220, 9 → 2.5.
        LawCase { "tossedOutOfRangeDraws", Style::tossedIcons, 0, { 999, -5, 9 }, {}, { 220, 220 }, 0.1, 1, { 522, 400 + 22 - 2.1 }, 0, 0.1 },
        LawCase { "radialStraightOut", Style::radial, 0, { 300, pi / 4 }, {}, { 300 / root2, 300 / root2 }, 0.2, 5, { 500 + 300 / root2, 400 + 300 / root2 }, 0, 1 },
        // A direction draw of exactly 4 flies down, braking at 400.
        LawCase { "slingshotDown", Style::cardinalSlingshot, 0, { 4, 460 }, {}, { 0, -460 }, 0.05, 20, { 500, 400 - 460 + 200 }, 0, 1 },
        LawCase { "slingshotRightAndBack", Style::cardinalSlingshot, 0, { 0.5, 440 }, {}, { 440, 0 }, 0.2, 15, { 500 + 440 * 3 - 200 * 9, 400 }, 0, 3 },
        // Not-a-number draws count as the lower bounds: 300 points per second
        // along x for a dash of half a second, then a pause.
        LawCase { "dartNaNDraws", Style::dartAndPause, 0, { nan, nan, nan, nan }, {}, { 300, 0 }, 0.25, 3, { 650, 400 }, 0, 0.75 },
        // A near-zero phase draw is kept at half a second: the step ends.
        LawCase { "dartNearZeroPhase", Style::dartAndPause, 0, { 400, 0, 1e-300, 1e-300 }, {}, { 400, 0 }, 0.2, 4, { 700, 400 }, 0, 0.8 },
        // Dash 0.6 s right, pause 0.5 s, then dash up at 500.
        LawCase { "dartDashPauseDash", Style::dartAndPause, 0, { 300, 0, 0.6, 0.5, 0.5, pi / 2, 500 }, {}, { 300, 0 }, 0.05, 30, { 680, 400 + 500 * 0.4 }, 0, 1.5 },
        // Halfway the loop sits on the fourth control point.
        LawCase { "loopingHalfway", Style::looping, 0, { 100, 100, 200, 200, 300, 300, 400, 400, 900, 700, 10, 20, 3.5 }, {}, { 0, 0 }, 0.4, 4, { 300, 300 }, 0, 1.6 },
        // At the end the loop reaches its exit above the top edge (s = 3.5).
        LawCase { "loopingExit", Style::looping, 0, { 100, 100, 200, 200, 300, 300, 400, 400, 900, 700, 10, 20, 3.5 }, {}, { 0, 0 }, 3.2 - 1e-12, 1, { 10, 928 }, 0, 3.2 - 1e-12 },
        // Index 7 is the second arm (90°); after a second it turned 80° and reached 266 points;
        // a step past the lifetime leaves the particle where it was.
        LawCase { "spiralArm", Style::spiral, 7, {}, {}, { 0, 0 }, 0.5, 2, { 500 + 266 * std::cos(170 * pi / 180), 400 + 266 * std::sin(170 * pi / 180) }, 0, 1 },
        LawCase { "spiralLifetime", Style::spiral, 0, {}, {}, { 0, 0 }, 8, 3, { 500 + 10906 * std::cos(670 * pi / 180), 400 + 10906 * std::sin(670 * pi / 180) }, 0, 16 },
        // A horizontal draw of 10 becomes 60; one falling 100 points per second
        // just above the floor rebounds at 80.
        LawCase { "marbleFloorBounce", Style::bouncingMarbles, 0, { 10, 150 },
            [](HVAboutParticleMotion& m) { m.position = { 500, 24.1 }; m.velocity = { 60, -100 }; }, { 60, 150 }, 1.0 / 120, 1, { 500.5, 24 }, 1, 1.0 / 120 },
        LawCase { "marbleStopsBouncing", Style::bouncingMarbles, 0, { -10, 150 },
            [](HVAboutParticleMotion& m) { m.position = { 500, 24.1 }; m.velocity = { -60, -20 }; }, { -60, 150 }, 0.1, 2, { 488, 24 }, 1, 0.2 },
        // Low on the wall the marble passes through; high up it bounces.
        LawCase { "marbleLowWall", Style::bouncingMarbles, 0, { 390, 150 },
            [](HVAboutParticleMotion& m) { m.position = { 980, 60 }; m.velocity = { 390, 0 }; m.acceleration = {}; }, { 390, 150 }, 0.1, 1, { 1019, 60 }, 0, 0.1 },
        LawCase { "marbleHighWall", Style::bouncingMarbles, 0, { 390, 150 },
            [](HVAboutParticleMotion& m) { m.position = { 970, 600 }; m.velocity = { 390, 0 }; m.acceleration = {}; }, { 390, 150 }, 1.0 / 120, 2, { 976, 600 }, 1, 2.0 / 120 }),
    [](const ::testing::TestParamInfo<LawCase>& info) { return info.param.name; });

TEST(ParticleMotion, StepsThatAreNotFinitePositiveChangeNothing)
{
    for (const auto style : hv::allAboutAnimationStyles) {
        const auto random = [](double lower, double) { return lower; };
        HVAboutParticleMotion motion(style, spawn, screen, 0, random);
        const auto before = motion.position;
        for (const double dt : { 0.0, -1.0, std::numeric_limits<double>::infinity(), nan }) {
            EXPECT_EQ(motion.advance(dt, screen, 24, random), 0);
            EXPECT_EQ(motion.age, 0);
            EXPECT_EQ(motion.position.x, before.x);
            EXPECT_EQ(motion.position.y, before.y);
        }
        // A step below a millionth ages the particle but an integrating style stays put.
        motion.spin = 1;
        motion.advance(0.0000005, screen, 24, random);
        EXPECT_DOUBLE_EQ(motion.age, 0.0000005);
        EXPECT_DOUBLE_EQ(motion.rotation, 0.0000005);
        if (style != Style::spiral && style != Style::looping) {
            EXPECT_EQ(motion.position.x, before.x);
        }
    }
}

} // namespace

} // namespace HVAboutParticleMotionTests
