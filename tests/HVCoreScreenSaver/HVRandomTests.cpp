/*
 * Pins the generator to the SplitMix64 sequence and checks that the draws built on it stay in
 * range and use up one output each.
 */
#include "HVCoreScreenSaver/Runtime/HVRandom.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace HVRandomTests {

using hv::HVRandom;

namespace {

// SplitMix64's published outputs for the state 0.
constexpr std::uint64_t referenceForSeedZero[] = {
    0xE220A8397B1DCDAFull,
    0x6E789E6AA1B965F4ull,
    0x06C45D188009454Full,
    0xF88BB8A8724C81ECull,
};

} // namespace

TEST(HVRandom, SeedZeroFollowsTheReferenceSequence)
{
    HVRandom random(0);
    EXPECT_EQ(random.state, 0u);
    for (std::size_t i = 0; i < std::size(referenceForSeedZero); ++i) {
        EXPECT_EQ(random.next(), referenceForSeedZero[i]) << "output " << i;
        // The state grows by a fixed step per output, wrapping modulo 2^64.
        EXPECT_EQ(random.state, (i + 1) * 0x9E3779B97F4A7C15ull);
    }
}

TEST(HVRandom, DerivedDrawsTakeExactlyOneStep)
{
    const std::uint64_t first = referenceForSeedZero[0];
    HVRandom a(0), b(0), c(0), d(0);
    // The top 53 bits, scaled by 2^-53, fill a double exactly and stay below 1.
    EXPECT_EQ(a.unit(), static_cast<double>(first >> 11) * 0x1p-53);
    EXPECT_EQ(b.integer(10), first % 10);
    // Bounds of zero or less give 0 yet still advance the state, as the loop below confirms.
    EXPECT_EQ(c.integer(0), 0u);
    EXPECT_EQ(d.integer(-3), 0u);
    for (auto* r : { &a, &b, &c, &d })
        EXPECT_EQ(r->next(), referenceForSeedZero[1]);
}

TEST(HVRandom, BetweenAndCopies)
{
    HVRandom random(99);
    EXPECT_EQ(random.between(2, 2), 2.0);
    for (int i = 0; i < 1000; ++i) {
        // Reversed bounds are allowed; 3 can occur, 1 cannot.
        double v = random.between(3, 1);
        EXPECT_GT(v, 1.0);
        EXPECT_LE(v, 3.0);
        double u = random.unit();
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
    }
    HVRandom copy = random;
    EXPECT_EQ(copy.next(), random.next());
}

} // namespace HVRandomTests
