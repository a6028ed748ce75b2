/*
 * Checks the per-saver context that is built from a bundle's property list and string tables: its
 * identity, its language, number formatting and text lookup. Each test writes a small bundle into
 * a temporary directory, makes a context from it and compares what the context answers. The
 * preferred languages are overridden through a static setter, so the fixture sets English before a
 * test and removes the override after it. Some tests change the override midway, to show that a
 * context already made follows it.
 */
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/Foundation/Bundle.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace HVSaverContextTests {

using namespace hv;
using namespace hv::test;

namespace {

const std::string identifier = plistString("CFBundleIdentifier", "com.test.context");

class SaverContextTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { "en" }); }
    void TearDown() override { platform::Locale::setPreferredLanguagesOverride(std::nullopt); }

    // The counter gives each bundle its own folder name, so one test can write several side by
    // side. A bundle that does not open is reported here, and the null still goes to make, which
    // answers with no context.
    std::optional<HVSaverContext> context(const std::string& dictBody, std::map<std::string, std::string> strings = {})
    {
        auto bundle = SaverBundleFixture { "Saver" + std::to_string(m_count++) + ".saver", dictBody, std::move(strings) }.write(m_directory.path());
        if (!bundle)
            ADD_FAILURE() << "fixture bundle did not open";
        return HVSaverContext::make(bundle);
    }

    TemporaryDirectory m_directory;
    int m_count = 0;
};

} // namespace

TEST_F(SaverContextTest, NeedsABundleIdentifier)
{
    EXPECT_FALSE(context(plistString("CFBundleName", "Nameless")));
    EXPECT_FALSE(HVSaverContext::make(nullptr));
}

TEST_F(SaverContextTest, NameVersionAndBuildFallBack)
{
    struct Case {
        const char* what;
        std::string dictBody;
        std::string name, version, build;
    };
    // A value of the wrong type counts as missing: with the integers 5, 1 and 42 the name falls
    // back to the identifier, and version and build stay empty.
    const Case cases[] = {
        { "everything", identifier + plistString("CFBundleName", "Kissring") + plistString("CFBundleShortVersionString", "1.2") + plistString("CFBundleVersion", "42"),
            "Kissring", "1.2", "42" },
        { "nothing", identifier, "com.test.context", "", "" },
        { "numbers", identifier + plistInteger("CFBundleName", 5) + plistInteger("CFBundleShortVersionString", 1) + plistInteger("CFBundleVersion", 42),
            "com.test.context", "", "" },
    };
    for (const auto& c : cases) {
        auto made = context(c.dictBody);
        ASSERT_TRUE(made) << c.what;
        EXPECT_EQ(made->identifier(), "com.test.context");
        EXPECT_EQ(made->preferenceDomain(), made->identifier());
        EXPECT_EQ(made->name(), c.name) << c.what;
        EXPECT_EQ(made->version(), c.version) << c.what;
        EXPECT_EQ(made->build(), c.build) << c.what;
        ASSERT_TRUE(made->bundle());
    }
}

TEST_F(SaverContextTest, LanguageFollowsThePreferredLanguages)
{
    auto plain = context(identifier);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->language(), "en");
    EXPECT_FALSE(plain->isRightToLeft());

    auto localized = context(identifier, { { "en", "" }, { "de", "" }, { "ar", "" } });
    ASSERT_TRUE(localized);
    EXPECT_EQ(localized->language(), "en");
    // The same context is asked again without being rebuilt. There is no "de-CH" table, so the
    // regional preference settles on "de", and that is also the language reported.
    platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { "de-CH", "en" });
    EXPECT_EQ(localized->language(), "de");
    EXPECT_EQ(localized->locale().identifier(), "de");
    platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { "ar" });
    EXPECT_EQ(localized->language(), "ar");
    EXPECT_TRUE(localized->isRightToLeft());
}

TEST_F(SaverContextTest, FormatsNumbersAndValuesInTheSaverLanguage)
{
    auto made = context(identifier, { { "en", "" } });
    ASSERT_TRUE(made);
    EXPECT_EQ(made->number(1234, false), "1,234");
    EXPECT_EQ(made->number(70, true), "70%");
    EXPECT_EQ(made->number(-5, false), "-5");
    // A "%" unit takes the percent path of number, and "s" is spelled out with a space, so 30
    // becomes "30 sec". Other units are appended as they are, which is why "sec" gives "30sec" and
    // " FPS" brings its own space.
    EXPECT_EQ(made->value(5, "%"), made->number(5, true));
    EXPECT_EQ(made->value(60, " FPS"), "60 FPS");
    EXPECT_EQ(made->value(1500, ""), "1,500");
    EXPECT_EQ(made->value(30, "s"), "30 sec");
    EXPECT_EQ(made->value(30, "sec"), "30sec");
}

TEST_F(SaverContextTest, TextComesFromTheSaverTableOfItsLanguage)
{
    auto made = context(identifier, {
                                        { "en", "\"about\" = \"About…\";\n\"TestSpeed\" = \"Speed\";\n" },
                                        { "de", "\"about\" = \"Über…\";\n" },
                                    });
    ASSERT_TRUE(made);
    EXPECT_EQ(made->text("about", "fallback"), "About…");
    EXPECT_EQ(made->text("TestSpeed", "fallback"), "Speed");
    EXPECT_EQ(made->text("missing", "fallback"), "fallback");
    platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { "de" });
    EXPECT_EQ(made->text("about", "fallback"), "Über…");
    // The German table lacks this key. The caller's fallback is used, not the "Speed" of the
    // English table.
    EXPECT_EQ(made->text("TestSpeed", "Tempo"), "Tempo");

    auto bare = context(identifier);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->text("about", "About"), "About");
}

} // namespace HVSaverContextTests
