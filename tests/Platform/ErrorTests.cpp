/*
 * Checks that ErrorOr can be made from a value or an Error and tests true only for the value.
 */
#include "Platform/Foundation/Error.h"

#include <gtest/gtest.h>

namespace ErrorTests {

using namespace platform;

TEST(ErrorOr, CarriesValueOrError)
{
    ErrorOr<int> good = 3;
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, 3);
    ErrorOr<int> bad = Error { "D", 4, "broken" };
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().code, 4);
}

} // namespace ErrorTests
