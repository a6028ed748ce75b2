/*
 * Drives a pop-up button through its public calls and checks that its selected index, title and
 * accessibility value agree. Each test builds a fresh fixture whose three titles take indexes 0 to
 * 2 and whose action bumps a counter. The counter tells the two ways of selecting apart: selecting
 * from code leaves it alone, while choosing as a user would raises it.
 */
#include "Platform/UI/PopUpButton.h"

#include <gtest/gtest.h>

namespace PopUpButtonTests {

using namespace platform;

namespace {

// The action captures this, so a fixture has to stay where it was built.
struct PopUpFixture {
    PopUpButton popUp { { 0, 0, 485, 28 } };
    int actions = 0;
    PopUpFixture()
    {
        popUp.addItemsWithTitles({ "Classic", "Rainbow", "Ember" });
        popUp.setAction([this](Control&) { ++actions; });
    }
};

TEST(PopUpButton, TheFirstItemAddedIsSelected)
{
    PopUpFixture f;
    EXPECT_EQ(f.popUp.indexOfSelectedItem(), 0);
    EXPECT_EQ(f.popUp.titleOfSelectedItem(), "Classic");
    EXPECT_EQ(f.popUp.accessibilityValue(), "Classic");
}

TEST(PopUpButton, MinusOneOrAnIndexOutsideTheListSelectsNone)
{
    // Index 3 is one past the last title. A fresh fixture per index starts with item 0 selected,
    // so a call that did nothing would fail.
    for (std::int64_t index : { -1, 3, 99, -5 }) {
        PopUpFixture f;
        f.popUp.selectItemAtIndex(index);
        EXPECT_EQ(f.popUp.indexOfSelectedItem(), -1) << index;
        EXPECT_FALSE(f.popUp.titleOfSelectedItem().has_value()) << index;
    }
    PopUpFixture f;
    f.popUp.selectItemAtIndex(2);
    EXPECT_EQ(f.popUp.titleOfSelectedItem(), "Ember");
    EXPECT_EQ(f.actions, 0); // selection from code sends nothing
}

TEST(PopUpButton, ChoosingAnItemSelectsItAndActsOnlyForRealItemsWhileEnabled)
{
    PopUpFixture f;
    EXPECT_TRUE(f.popUp.chooseItemAtIndex(1));
    EXPECT_EQ(f.popUp.indexOfSelectedItem(), 1);
    EXPECT_EQ(f.actions, 1);
    EXPECT_FALSE(f.popUp.chooseItemAtIndex(3));
    // Item 2 exists, so being disabled is what refuses it.
    f.popUp.setEnabled(false);
    EXPECT_FALSE(f.popUp.chooseItemAtIndex(2));
    EXPECT_EQ(f.popUp.indexOfSelectedItem(), 1);
    EXPECT_EQ(f.actions, 1);
}

TEST(PopUpButton, RemovingEveryItemLeavesNoSelection)
{
    PopUpFixture f;
    f.popUp.removeAllItems();
    EXPECT_EQ(f.popUp.indexOfSelectedItem(), -1);
    EXPECT_EQ(f.popUp.numberOfItems(), 0);
}

} // namespace

} // namespace PopUpButtonTests
