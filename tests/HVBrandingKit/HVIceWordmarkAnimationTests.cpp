/*
 * Checks the random choice of an animation and the text values of the animation and finish
 * enumerations. A generator with fixed seeds drives the choice, so the counts are the same on each
 * run. The text tests pin both spelling and case order.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Ice/HVIceWordmarkAnimation.h"

#include <gtest/gtest.h>
#include <map>

namespace HVIceWordmarkAnimationTests {

using namespace hv;

namespace {

class SplitMix : public platform::RandomNumberGenerator {
public:
    explicit SplitMix(std::uint64_t seed) : state(seed) {}
    std::uint64_t next() override
    {
        // The state advances by a fixed odd step and unsigned overflow wraps, so equal seeds give
        // equal sequences.
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t state;
};

} // namespace

TEST(HVIceWordmarkAnimation, ChooseIsRepeatableAndUniform)
{
    SplitMix a(42), b(42);
    EXPECT_EQ(HVIceWordmarkAnimationCases::choose(a), HVIceWordmarkAnimationCases::choose(b));

    SplitMix generator(7);
    std::map<HVIceWordmarkAnimation, int> counts;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i)
        counts[HVIceWordmarkAnimationCases::choose(generator)]++;
    // A case that is never drawn has no map entry, so the size check catches it before the loop.
    ASSERT_EQ(counts.size(), 10u);
    // Each case expects 10000 draws with a standard deviation near 95, so 600 allows over six
    // deviations.
    for (auto& [animation, count] : counts)
        EXPECT_NEAR(count, draws / 10, 600) << rawValue(animation);
}

TEST(HVIceWordmarkAnimation, RawValuesInCaseOrder)
{
    const char* expected[] = { "dropBounce", "growShrink", "tumble", "softFocus", "ribbon", "orbit", "hinge", "opposingGlide", "wave", "frost" };
    const auto& cases = HVIceWordmarkAnimationCases::allCases();
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(rawValue(cases[i]), expected[i]);
}

TEST(HVRainbowGlassFinish, RawValuesRoundTripExactly)
{
    const char* expected[] = { "red", "orange", "yellow", "green", "blue", "indigo", "violet", "ice" };
    const auto& cases = HVRainbowGlassFinishCases::allCases();
    // Asserted first so that the loop cannot index past the eight expected texts.
    ASSERT_EQ(cases.size(), 8u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(rawValue(cases[i]), expected[i]);
        EXPECT_EQ(HVRainbowGlassFinishCases::fromRawValue(expected[i]), cases[i]);
    }
    EXPECT_FALSE(HVRainbowGlassFinishCases::fromRawValue("Red"));
    EXPECT_FALSE(HVRainbowGlassFinishCases::fromRawValue(""));
}

} // namespace HVIceWordmarkAnimationTests
