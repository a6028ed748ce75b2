/*
 * Checks how the gallery's command line is judged, in two stages. parseCommand refuses values
 * outside the general limits, and runExportLogo refuses a logo or loop it cannot make, after the
 * parser has accepted the command. Both tests run through tables of arguments with the expected
 * refusal, and both stages answer a refusal with the code 64. The first test looks for part of the
 * message, the second compares all of it and also makes sure that no file was written.
 */
#include "Gallery/GalleryOptions.h"
#include "Gallery/LogoExportGallery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace GalleryOptionsTests {

using namespace gallery;

namespace {

// Takes the vector by value so that a braced list or a copy from a table can be passed. The vector
// holds views, so the text behind them has to live as long as they are used.
platform::ErrorOr<Command> parse(std::vector<std::string_view> arguments)
{
    return parseCommand(arguments);
}

// One command line, and what must be in its refusal (nothing: accepted).
struct Limit {
    // Starts with the command name, so arguments[2] is the value of the first option; the second
    // test uses it to label failures.
    std::vector<std::string_view> arguments;
    std::string refusal;
};

} // namespace

TEST(GalleryOptions, EveryLimitIsNamedByItsRefusalAndNothingPastItIsAccepted)
{
    // 134217728 is 16384 * 8192. Sides and total are separate limits: 16384x8192 meets both
    // exactly, while 16384x16384 has allowed sides but twice the pixels. The sizes are also
    // checked after scaling: 8192 points at 2 pixels a point are 16384 and pass, 8193 give 16386
    // and do not. One row puts --scale before --size, so the product has to be judged after all
    // options are read.
    const std::string pictures = "sides from 1 to 16384 and at most 134217728 pixels in all";
    const std::vector<Limit> cases {
        { { "water", "--seconds", "86400" }, "" },
        { { "water", "--seconds", "86400.5" }, "--seconds needs a number above 0 and at most 86400" },
        { { "water", "--seconds", "1e9" }, "--seconds needs a number above 0 and at most 86400" },
        { { "skins", "--seconds", "0" }, "--seconds needs a number above 0 and at most 86400" },
        { { "water", "--size", "16384x8192" }, "" },
        { { "water", "--size", "16384x16384" }, "--size needs WxH with " + pictures },
        { { "water", "--size", "16385x1" }, "--size needs WxH with " + pictures },
        { { "water", "--size", "0x10" }, "--size needs WxH with " + pictures },
        // Pictures of views are drawn at two pixels a point, stills at their scale.
        { { "wordmarks", "--size", "8192x100" }, "" },
        { { "wordmarks", "--size", "8193x100" }, "--size 8193x100 at 2 pixels a point is 16386x200 pixels; a picture may have " + pictures },
        { { "game-status", "--size", "9000x9000" }, "--size 9000x9000 at 2 pixels a point is 18000x18000 pixels; a picture may have " + pictures },
        { { "skins", "--size", "5000x5000", "--scale", "4" }, "--size 5000x5000 at 4 pixels a point is 20000x20000 pixels" },
        { { "velvet", "--scale", "4", "--size", "4096x4096" }, "--size 4096x4096 at 4 pixels a point is 16384x16384 pixels" },
        { { "about", "--size", "4096x2048", "--scale", "4", "--burst", "radial" }, "" },
        { { "velvet", "--phase", "1000" }, "" },
        { { "velvet", "--phase", "1001" }, "--phase needs a number of radians from -1000 to 1000" },
        { { "velvet", "--scale", "4.5" }, "--scale needs a number from 0.5 to 4" },
        { { "skins", "--scale", "5" }, "--scale needs a number above 0, at most 4" },
        { { "export-logo", "--fps", "61" }, "--fps needs a whole number from 1 to 60" },
        { { "export-logo", "--seconds", "soon" }, "Loop duration must be 4–60 whole seconds" },
        // The loop's own limits are the request's to judge (below).
        { { "export-logo", "--seconds", "1e9" }, "" },
    };
    for (const auto& limit : cases) {
        const auto command = parse(limit.arguments);
        std::string line;
        for (const auto argument : limit.arguments)
            line += std::string(argument) + ' ';
        // An accepted row ends here, because the error below exists just for a refused command.
        if (limit.refusal.empty()) {
            EXPECT_TRUE(command) << line << "refused: " << command.error().description;
            continue;
        }
        ASSERT_FALSE(command) << line << "accepted";
        EXPECT_EQ(command.error().code, 64) << line;
        // Searches for the text instead of comparing it, as some rows list just the beginning of a
        // longer message.
        EXPECT_NE(command.error().description.find(limit.refusal), std::string::npos) << line << "says: " << command.error().description;
    }
}

TEST(GalleryOptions, TheLogoExportRefusesWhatItCannotMakeRatherThanMakingSomethingElse)
{
    // The process number in the name keeps test runs at the same time out of each other's folder,
    // which matters because the folder has to stay empty.
    const auto folder = std::filesystem::temp_directory_path() / ("gallery-options-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto destination = (folder / "logo.png").string();
    const std::string widths = "Logo width must be 64–1440 pixels, before five-pixel padding.";
    const std::string loop = "Loop duration must be 4–60 whole seconds, including three seconds of holds and fades.";
    // The widths fit the smaller of the given width and 4 * height + 2: 2000x400 gives 1602,
    // 1440x10 gives 42, and 63x40 gives 63 because 162 would be wider. One is above 1440 and two
    // are below 64. The durations are too long, too short, or not whole.
    const std::vector<Limit> cases {
        // The artwork is four times as wide as high.
        { { "export-logo", "--size", "2000x400" }, "--size 2000x400 fits a logo 1602 pixels wide. " + widths },
        { { "export-logo", "--size", "63x40" }, "--size 63x40 fits a logo 63 pixels wide. " + widths },
        { { "export-logo", "--size", "1440x10" }, "--size 1440x10 fits a logo 42 pixels wide. " + widths },
        { { "export-logo", "--seconds", "1e9" }, loop },
        { { "export-logo", "--seconds", "61" }, loop },
        { { "export-logo", "--seconds", "3" }, loop },
        { { "export-logo", "--seconds", "7.5" }, loop },
    };
    for (const auto& limit : cases) {
        auto arguments = limit.arguments;
        // The arguments keep a view of destination, which is a named string and outlives them.
        arguments.insert(arguments.end(), { "--out", destination });
        const auto command = parse(arguments);
        // The parser has to accept each row, otherwise the refusal would come from the wrong stage
        // and runExportLogo would not be tested.
        ASSERT_TRUE(command) << command.error().description;
        std::ostringstream out, err;
        EXPECT_EQ(runExportLogo(std::get<ExportLogoOptions>(*command), out, err), 64) << limit.arguments[2];
        EXPECT_EQ(err.str(), "brandinggallery: " + limit.refusal + "\n");
        // Checked after every row, so a file written before the refusal shows up at the row that
        // caused it.
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << limit.arguments[2];
    }
    std::filesystem::remove_all(folder);
}

} // namespace GalleryOptionsTests
