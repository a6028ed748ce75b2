/*
 * Checks that loads are shared by key only while a caller holds the result. A counting maker shows
 * when the load really ran and when an earlier result was handed out.
 */
#include "HVCoreScreenSaver/Drawing/HVSharedLoads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace hv::HVSharedLoadsTests {
namespace {

// What a load makes, counted by the maker.
struct Counted {
    int made = 0;
    std::shared_ptr<std::string> operator()(const std::string& text)
    {
        ++made;
        return std::make_shared<std::string>(text);
    }
};

TEST(HVSharedLoads, AKeyHeldSomewhereIsLoadedOnce)
{
    HVSharedLoads<std::string> loads;
    Counted counted;
    auto first = loads.load("a.tiff", [&] { return counted("a"); });
    // The first result is still held, so this maker must not run; its text would show up if it
    // did.
    auto second = loads.load("a.tiff", [&] { return counted("not made"); });
    auto other = loads.load("b.tiff", [&] { return counted("b"); });
    EXPECT_EQ(first, second);
    EXPECT_EQ(*other, "b");
    EXPECT_EQ(counted.made, 2);
}

TEST(HVSharedLoads, WhatNobodyHoldsAndWhatFailedAreMadeAgain)
{
    HVSharedLoads<std::string> loads;
    Counted counted;
    EXPECT_EQ(loads.load("a.tiff", [] { return std::shared_ptr<std::string>(); }), nullptr);
    // The returned shared pointer is a temporary that dies with this statement, leaving only the
    // weak one.
    std::weak_ptr<std::string> dropped = loads.load("a.tiff", [&] { return counted("a"); });
    EXPECT_TRUE(dropped.expired()) << "the loads keep nothing alive";
    EXPECT_EQ(*loads.load("a.tiff", [&] { return counted("again"); }), "again");
    EXPECT_EQ(counted.made, 2);
}

} // namespace
} // namespace hv::HVSharedLoadsTests
