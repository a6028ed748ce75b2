/*
 * Checks how the glass palettes are read from a JSON file: a complete file is used, a faulty one
 * gives way as a whole to the built-in palette with one log line, and an absent one does so
 * silently. The fixture points the resource lookup at a temporary directory and captures the log.
 * A table once read is kept, so write() drops it after saving, and the next colors() call reads
 * the new text. The last test parses the shipped file directly, without the fixture.
 */
#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassPalette.h"
#include "Platform/Foundation/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

namespace HVRainbowGlassPaletteTests {

using namespace hv;

namespace {

// The members a palette must have. Taking one away, or giving it a value that is not text, makes
// the whole file unacceptable.
const std::vector<std::string> fields = { "rim", "rimDim", "bloom", "bottom", "top", "middle", "base" };

// A palette file of all sixteen keys, each palette's texts made from its key
// so a wrong lookup shows.
nlohmann::json completeFile()
{
    nlohmann::json file = nlohmann::json::object();
    for (auto finish : HVRainbowGlassFinishCases::allCases())
        for (bool dark : { false, true }) {
            // For ice in the light look the key is "ice-light" and its rim text "ice-light/rim".
            // Such texts are not colours, yet the file is accepted, so reading it does not check
            // them as colours.
            const auto key = HVRainbowGlassPalette::key(finish, dark);
            nlohmann::json palette = nlohmann::json::object();
            for (const auto& field : fields)
                palette[field] = key + "/" + field;
            file[key] = palette;
        }
    return file;
}

class PaletteFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side apart. Tests within one
        // process share the path, so TearDown has to remove it.
        directory = std::filesystem::temp_directory_path() / ("hv-palette-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
        HVBrandingResources::setResourceDirectoryOverride(directory.string());
        HVRainbowGlassPalette::resetTable();
        sink = std::make_shared<platform::CaptureLogSink>();
        platform::LogSink::setShared(sink);
    }
    void TearDown() override
    {
        // The log sink, the override and the table are shared by the whole process, so all three
        // are put back before the directory goes.
        platform::LogSink::resetShared();
        HVBrandingResources::setResourceDirectoryOverride(std::nullopt);
        HVRainbowGlassPalette::resetTable();
        std::filesystem::remove_all(directory);
    }
    void write(const std::string& text)
    {
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the table is dropped.
        std::ofstream(directory / "RainbowPalette.json") << text;
        HVRainbowGlassPalette::resetTable();
    }

    std::filesystem::path directory;
    std::shared_ptr<platform::CaptureLogSink> sink;
};

bool everyLookupIsBuiltIn()
{
    // The built-in palette is a single one that stands in for every finish in both looks.
    for (auto finish : HVRainbowGlassFinishCases::allCases())
        for (bool dark : { false, true })
            if (HVRainbowGlassPalette::colors(finish, dark) != HVRainbowGlassPalette::builtIn())
                return false;
    return true;
}

} // namespace

TEST_F(PaletteFileTest, FileTable)
{
    struct Case {
        const char* name;
        std::function<std::string()> text;
        bool accepted;
        bool logged;
    };
    // Extras are tolerated inside a palette, even a number, and so is a further complete palette.
    // A top-level entry that is plain text is not, and it costs the whole file.
    const Case cases[] = {
        { "valid", [] { return completeFile().dump(); }, true, false },
        { "extra palette member", [] { auto f = completeFile(); f["red-dark"]["sparkle"] = 12; return f.dump(); }, true, false },
        { "extra palette", [] { auto f = completeFile(); f["teal-dark"] = f["red-dark"]; return f.dump(); }, true, false },
        { "missing violet dark", [] { auto f = completeFile(); f.erase("violet-dark"); return f.dump(); }, false, true },
        { "base null", [] { auto f = completeFile(); f["ice-light"]["base"] = nullptr; return f.dump(); }, false, true },
        { "base number", [] { auto f = completeFile(); f["ice-light"]["base"] = 7; return f.dump(); }, false, true },
        { "missing member", [] { auto f = completeFile(); f["red-light"].erase("rimDim"); return f.dump(); }, false, true },
        { "extra top-level text", [] { auto f = completeFile(); f["note"] = "hello"; return f.dump(); }, false, true },
        { "top level array", [] { return std::string("[]"); }, false, true },
        { "not JSON", [] { return std::string("{ \"red-light\": "); }, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink->clear();
        write(c.text());
        // This first lookup after write() is what reads the file and logs a failure, so it has to
        // come before the entries are taken.
        const auto violetDark = HVRainbowGlassPalette::colors(HVRainbowGlassFinish::violet, true);
        if (c.accepted) {
            const auto ice = HVRainbowGlassPalette::colors(HVRainbowGlassFinish::ice, false);
            EXPECT_EQ(ice.rim, "ice-light/rim");
            EXPECT_EQ(ice.base, "ice-light/base");
            EXPECT_EQ(violetDark.middle, "violet-dark/middle");
        } else {
            // Sixteen more lookups follow the failed one, and the count below still allows only
            // one line, so a failed read is kept just like a good one.
            EXPECT_TRUE(everyLookupIsBuiltIn());
        }
        const auto entries = sink->entries();
        ASSERT_EQ(entries.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_EQ(entries[0].subsystem, "com.halvorn.HVBrandingKit");
            EXPECT_EQ(entries[0].category, "RainbowPalette");
        }
    }
}

TEST_F(PaletteFileTest, MissingFileIsSilentlyBuiltIn)
{
    // SetUp makes the directory but puts no file in it.
    EXPECT_TRUE(everyLookupIsBuiltIn());
    EXPECT_TRUE(sink->entries().empty());
}

TEST_F(PaletteFileTest, TableIsReadOncePerProcess)
{
    write(completeFile().dump());
    EXPECT_EQ(HVRainbowGlassPalette::colors(HVRainbowGlassFinish::red, false).rim, "red-light/rim");
    // Written past write() on purpose, since that would drop the table. The second lookup must
    // still answer from the first read.
    std::ofstream(directory / "RainbowPalette.json") << "broken";
    EXPECT_EQ(HVRainbowGlassPalette::colors(HVRainbowGlassFinish::red, false).rim, "red-light/rim");
    // Reading "broken" would have left an error line, so an empty log confirms that the file was
    // not opened again as a table.
    EXPECT_TRUE(sink->entries().empty());
}

TEST(HVRainbowGlassPalette, ShippedFileHoldsSixteenDistinctPalettes)
{
    std::ifstream file(HV_SOURCE_ROOT "/Resources/HVBrandingKit/RainbowPalette.json");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto table = HVRainbowGlassPalette::parseTable(text);
    // Guards the dereferences below. A file that could not be opened gives empty text, which is
    // not valid JSON.
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 16u);
    // The fallback is the shipped violet dark palette, so a change to either must be made to both.
    EXPECT_EQ(table->at("violet-dark"), HVRainbowGlassPalette::builtIn());
    for (const auto& [key, palette] : *table) {
        for (const auto& [otherKey, other] : *table) {
            if (key != otherKey) {
                EXPECT_NE(palette, other) << key << " " << otherKey;
            }
        }
    }
}

} // namespace HVRainbowGlassPaletteTests
