/*
 * Feeds parseCommand the arguments of an options command and checks the result. One test reads a
 * full command back field by field, with its steps in the order given. The other runs through
 * faulty commands and expects an error from each.
 */
#include "Host/HostOptions.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace SheetArgumentsTests {

using namespace host;

namespace {

platform::ErrorOr<Command> parse(std::vector<std::string_view> arguments) { return parseCommand(arguments); }

} // namespace

TEST(SheetArguments, StepsKeepTheirOrder)
{
    // The saver's name stands between the first two steps, so they must be collected in order
    // across it: set, press, set, press.
    auto command = parse({ "options", "--set", "StarfoldSpeed=40", "Starfold", "--press", "revert", "--set", "Note=a=b", "--press", "done",
        "--out", "sheet.png", "--values", "--headless" });
    // A failed parse holds no command, so the test must stop before the next line reads it.
    ASSERT_TRUE(command) << command.error().description;
    const auto& sheet = std::get<SheetOptions>(*command);
    EXPECT_EQ(sheet.saver, "Starfold");
    EXPECT_EQ(sheet.outputPath, "sheet.png");
    EXPECT_TRUE(sheet.printValues);
    EXPECT_EQ(sheet.presentation, Presentation::headless);
    // Stops here on a wrong count, as the lines below index up to steps[3].
    ASSERT_EQ(sheet.steps.size(), 4u);
    EXPECT_EQ(sheet.steps[0].kind, SheetStep::Kind::set);
    EXPECT_EQ(sheet.steps[0].identifier, "StarfoldSpeed");
    EXPECT_EQ(sheet.steps[0].value, "40");
    EXPECT_EQ(sheet.steps[1].kind, SheetStep::Kind::press);
    EXPECT_EQ(sheet.steps[1].identifier, "revert");
    // Only the first "=" separates the key from its value.
    EXPECT_EQ(sheet.steps[2].identifier, "Note");
    EXPECT_EQ(sheet.steps[2].value, "a=b");
    EXPECT_EQ(sheet.steps[3].identifier, "done");
}

TEST(SheetArguments, BadStepsAreUsageErrors)
{
    // In turn: no saver, a button other than the two pressed above, an empty key, a text without
    // "=", a --set with nothing after it, and a size of 10x10.
    for (const auto& arguments : std::vector<std::vector<std::string_view>> {
             { "options" },
             { "options", "Starfold", "--press", "close" },
             { "options", "Starfold", "--set", "=5" },
             { "options", "Starfold", "--set", "NoValue" },
             { "options", "Starfold", "--set" },
             { "options", "Starfold", "--size", "10x10" },
         }) {
        EXPECT_FALSE(parse(arguments)) << arguments.size();
    }
}

} // namespace SheetArgumentsTests
