// The Quotewire saver as the build assembles it: its quote list travels in
// the saver bundle, and without a usable list neither the effect view nor,
// behind the entry, anything but the failsafe comes up.

#include "tests/Effects/EffectTestSupport.h"

#include "HVBuildSettings.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Loader/DynamicLoader.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"
#include "tests/Platform/ScopedEnvironment.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LauncherView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace hv::QuotewireSaverTests {
namespace {

namespace fs = std::filesystem;
using effects::test::EventRecorder;
using effects::test::TemporaryDirectory;
using effects::test::builtEffectImage;
using effects::test::builtSaver;
using nlohmann::json;

const fs::path quotesFile = "Contents/Resources/Quotes.json";
const fs::path effectFile = "Contents/PlugIns/Implementation.bundle/Contents/MacOS/QuotewireEffect";

// Creates the effect's principal view by name from the effect image at `image`.
platform::ObjectRef effectViewFrom(const fs::path& image)
{
    const std::string path = fs::canonical(image).string();
    if (!platform::DynamicLoader::open(path).hasValue())
        return nullptr;
    auto viewClass = platform::Runtime::shared().lookupClass("QuotewireView", path);
    if (!viewClass)
        return nullptr;
    return platform::Runtime::shared().instantiate(*viewClass, platform::ScreenSaverView::initializerArguments({ { 0, 0 }, { 320, 200 } }, false));
}

std::string eventText(const platform::Value& event, const char* key)
{
    auto found = event.find(key);
    return found && found->text() ? *found->text() : std::string();
}

// A scratch folder that also holds the saver defaults of the test.
class QuotewireSaver : public ::testing::Test {
protected:
    // Registrations with the diagnostic router last for the process: each
    // test starts and ends without any, so its recorder is the one that hears.
    void SetUp() override
    {
        HVSaverDiagnosticRouter::resetRegistryForTesting();
        m_configuration.emplace("XDG_CONFIG_HOME", (m_folder.path() / "config").string());
    }
    void TearDown() override
    {
        m_configuration.reset();
        HVSaverDiagnosticRouter::resetRegistryForTesting();
    }

    // A copy of the built saver, changed by `change`.
    fs::path copyOfBuiltSaver(const std::function<void(const fs::path&)>& change = nullptr) const
    {
        const fs::path copy = m_folder.path() / "Quotewire.saver";
        fs::copy(builtSaver("Quotewire"), copy, fs::copy_options::recursive);
        if (change)
            change(copy);
        return copy;
    }

private:
    TemporaryDirectory m_folder;
    std::optional<ScopedEnvironment> m_configuration;
};

TEST_F(QuotewireSaver, IsAssembledWithItsQuotesAndStrings)
{
    auto saver = platform::Bundle::open(builtSaver("Quotewire").string());
    ASSERT_TRUE(saver);
    EXPECT_EQ(saver->bundleIdentifier(), std::string(hv::build::CollectionIdentifierPrefix) + ".savers.Quotewire");
    EXPECT_EQ(saver->principalClassName(), "SaverEntryView");
    auto quotes = saver->pathForResource("Quotes", "json");
    ASSERT_TRUE(quotes);
    std::ifstream shipped(fs::path(HV_SOURCE_ROOT) / "Resources/Quotewire/Quotes.json", std::ios::binary);
    std::ifstream installed(*quotes, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(installed), {}), std::string(std::istreambuf_iterator<char>(shipped), {}));
    EXPECT_EQ(saver->localizedString("QuotewireWPM", "", "Saver"), "Words per minute");
    EXPECT_EQ(saver->localizedString("QuotewireFrameRate", "", "Saver"), "Frames per second");
    auto implementation = platform::Bundle::open(saver->builtInPlugInsPath() + "/Implementation.bundle");
    ASSERT_TRUE(implementation);
    EXPECT_EQ(implementation->principalClassName(), "QuotewireView");
    EXPECT_EQ(implementation->executablePath(), builtEffectImage("Quotewire").string());
}

// The host's path into the effect bundle: the class by name, a frame and the
// preview flag; the renderer reads the list from the enclosing saver.
TEST_F(QuotewireSaver, BuiltSaverGivesTheViewByName)
{
    auto recorder = EventRecorder::registerFor(platform::Bundle::open(builtSaver("Quotewire").string()));
    auto view = effectViewFrom(builtEffectImage("Quotewire"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->runtimeClassName(), "QuotewireView");
    EXPECT_TRUE(platform::Runtime::shared().objectDerives(*view, "HVConfiguredSaverView"));
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(QuotewireSaver, WithoutQuotesTheEffectGivesNoViewAndReportsOnce)
{
    const fs::path saver = copyOfBuiltSaver([](const fs::path& copy) { fs::remove(copy / quotesFile); });
    auto recorder = EventRecorder::registerFor(platform::Bundle::open(saver.string()));
    EXPECT_EQ(effectViewFrom(saver / effectFile), nullptr);
    // The live renderer fails first, so the capture renderer is never tried.
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(eventText(recorder->events[0], "reason"), "quoteResourceUnavailable");
    EXPECT_EQ(eventText(recorder->events[0], "resource"), "Quotes.json");
    EXPECT_EQ(eventText(recorder->events[0], "action"), "reject-renderer-use-local-failsafe");
}

// Through the saver's own entry, as the host loads it: one child process per
// row, since the entry keeps its outcome for the life of the process.
struct EntryRow {
    const char* name;
    std::function<void(const fs::path&)> change;
    const char* state;
    const char* reason;
    const char* reportedReason; // the effect's own failure line; empty: none
};

void PrintTo(const EntryRow& row, std::ostream* out) { *out << row.name; }

class QuotewireEntry : public QuotewireSaver, public ::testing::WithParamInterface<EntryRow> { };

TEST_P(QuotewireEntry, ShowsTheEffectOrTheFailsafe)
{
    const EntryRow& row = GetParam();
    const fs::path saver = copyOfBuiltSaver(row.change);
    auto result = test::runInChildProcess([&] {
        auto capture = std::make_shared<platform::CaptureLogSink>();
        platform::LogSink::setShared(capture);
        json out;
        auto view = test::launcherView(saver, platform::Rect(0, 0, 320, 200), false);
        if (!view)
            return out;
        auto snapshot = platform::Runtime::shared().perform(*view, "hvSaverDiagnosticSnapshotV1").value_or(platform::Value());
        out["state"] = test::replyText(snapshot, "state");
        out["reason"] = test::replyText(snapshot, "reason");
        out["failures"] = json::array();
        for (auto& entry : capture->entries())
            if (entry.message.starts_with("HVSaver failure"))
                out["failures"].push_back(entry.message);
        return out;
    });
    ASSERT_FALSE(result.is_discarded());
    ASSERT_FALSE(result.contains("error")) << result["error"];
    ASSERT_TRUE(result.contains("state")) << "the launcher made no view";
    EXPECT_EQ(result["state"], row.state);
    EXPECT_EQ(result["reason"], row.reason);
    if (!*row.reportedReason) {
        EXPECT_TRUE(result["failures"].empty()) << result["failures"];
        return;
    }
    ASSERT_EQ(result["failures"].size(), 1u) << result["failures"];
    const std::string line = result["failures"][0];
    EXPECT_NE(line.find(std::string("reason=") + row.reportedReason), std::string::npos) << line;
    EXPECT_NE(line.find("resource=Quotes.json"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Saver, QuotewireEntry,
    ::testing::Values(
        EntryRow { "intact", nullptr, "ready", "", "" },
        EntryRow { "quotesMissing", [](const fs::path& copy) { fs::remove(copy / quotesFile); }, "fallback", "initializationFailed", "quoteResourceUnavailable" },
        EntryRow { "quotesEmpty", [](const fs::path& copy) { std::ofstream(copy / quotesFile, std::ios::trunc) << "[]"; }, "fallback", "initializationFailed", "quoteResourceInvalid" }),
    [](const ::testing::TestParamInfo<EntryRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace hv::QuotewireSaverTests
