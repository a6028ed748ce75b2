// Loading scenarios of the entry view, one child process each: a saver's
// failures, loaded images and router registrations last for the process.
// Every tree is a copy of the saver assembled by the build, changed the way a
// broken installation would be.

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/Loader/DynamicLoader.h"
#include "SaverBootstrap/ImageIdentity.h"
#include "SaverBootstrap/SaverEntry/EntryProbes.h"
#include "SaverBootstrap/SaverEntry/Runtime.h"
#include "SaverBootstrap/SaverEntry/SaverEntryView.h"
#include "tests/Platform/FoundationFixtures.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LauncherView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>

namespace EntryScenarioTests {

namespace {

namespace fs = std::filesystem;
using hv::entry::Runtime;
using hv::entry::SaverEntryView;
using nlohmann::json;
using platform::testing::TemporaryDirectory;

// The paths below a saver root are relative, so SaverTree can join the same names to a tree of its
// own; only the paths under HV_BUILD_ROOT point at what the build made, and the tests copy from
// there without changing it.
const fs::path fixtures = fs::path(HV_BUILD_ROOT) / "tests/SaverBootstrap/Fixtures";
const fs::path builtSaver = fixtures / "Savers/EntryTest.saver";
const std::string identity = "com.halvorn.EntryTest:1.0.0";
const fs::path brandingFile = "Contents/Frameworks/HVBrandingKit.framework/HVBrandingKit";
const fs::path coreFile = "Contents/Frameworks/HVCoreScreenSaver.framework/HVCoreScreenSaver";
const fs::path effectFile = "Contents/PlugIns/Implementation.bundle/Contents/MacOS/EntryTestEffect";
const fs::path manifestFile = "Contents/Resources/Compatibility.json";

// A file without a readable identity gives "none", so a manifest can still be written for a tree
// whose image is gone, and a comparison with that entry fails by value instead of throwing.
std::string uuid(const fs::path& file)
{
    return hv::ImageIdentity::disk(file).value_or("none");
}

// Gives an image another build identity, as a rebuild would.
void changeBuildId(const fs::path& file)
{
    // Reading through the buffer iterator leaves the stream's state flags alone, so the seek
    // further down still works, and that seek is also what lets a file stream change from reading
    // to writing.
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(stream)), {});
    // The explicit length of 16 is needed because the text holds zero bytes; without it the string
    // would end after the first byte. It matches a little-endian note header with name size 4,
    // descriptor size 16, type 3 and the name GNU.
    const std::string note("\x04\0\0\0\x10\0\0\0\x03\0\0\0GNU\0", 16);
    auto at = bytes.find(note);
    ASSERT_NE(at, std::string::npos);
    // Only the last of the 16 descriptor bytes changes, at + 31 in the file, so the image keeps
    // its size and layout. XOR with a nonzero constant gives a different byte whatever was there;
    // a second call would restore the first identity.
    stream.seekp(std::streamoff(at + note.size() + 15));
    stream.put(char(bytes[at + note.size() + 15] ^ 0x5A));
}

// One private copy of the built saver for each test. The saver sits in a folder inside
// m_directory, which leaves room beside it for files that must not be part of the saver, such as
// preloaded cores or a rebuilt effect.
class SaverTree {
public:
    SaverTree()
    {
        fs::copy(builtSaver, root(), fs::copy_options::recursive);
    }
    fs::path root() const { return m_directory / "EntryTest.saver"; }
    fs::path operator/(const fs::path& relative) const { return root() / relative; }

    // Reads the identities from disk on each call, so the text describes the tree at that moment.
    // Call it after the tree has been changed, or it names images that were since replaced.
    std::string observedPair() const { return "core:" + uuid(*this / coreFile) + ",branding:" + uuid(*this / brandingFile); }

    void writeManifest(const json& manifest) const
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a view can read it.
        std::ofstream(*this / manifestFile, std::ios::trunc) << manifest.dump();
    }
    // A manifest naming the tree's images as they are now.
    json currentManifest() const
    {
        // Call this after replacing an image and pass the result to writeManifest; a manifest
        // taken earlier still names the old identity, which is what the rebuiltEffect row relies
        // on.
        json pair { { "core", uuid(*this / coreFile) }, { "branding", uuid(*this / brandingFile) } };
        json slice { { "payloadUUID", uuid(*this / effectFile) }, { "allowed", json::array({ pair }) } };
        // The slices object holds one key, the architecture of this build. The failure rows depend
        // on that when they edit the slice through begin().
        return json { { "schema", 2 }, { "build", "1.0.0" }, { "payload", "Implementation.bundle" }, { "slices", { { std::string(hv::ImageIdentity::architecture), slice } } } };
    }
    void replace(const fs::path& relative, const fs::path& with) const
    {
        fs::copy_file(with, *this / relative, fs::copy_options::overwrite_existing);
    }

    TemporaryDirectory m_directory;
};

// Draws the view once into a recording context and flattens everything the tests compare into
// JSON, since the view itself cannot leave the child process. An operation becomes its kind name,
// and a text operation also carries its text, as in "text:Please update".
json viewResult(const SaverEntryView& view)
{
    auto failure = Runtime::failure(view.identity());
    platform::RecordingGraphicsContext context(view.bounds().size);
    {
        // The inner scope ends the context's time as the current one before its operations are
        // read.
        platform::CurrentGraphicsContext current(&context);
        const_cast<SaverEntryView&>(view).drawRect(view.bounds());
    }
    json drawing = json::array();
    for (auto& operation : context.operations())
        drawing.push_back(std::string(platform::recordedOperationKindName(operation.kind)) + (operation.kind == platform::RecordedOperation::Kind::text ? ":" + operation.text : ""));
    return {
        { "state", view.state() },
        { "reason", view.reason() },
        { "detail", failure ? failure->detail : "" },
        { "observed", view.observed() },
        { "payload", view.payload() != nullptr },
        { "attempts", Runtime::attempts() },
        { "live", Runtime::live() },
        { "drawing", drawing },
    };
}

struct Scenario {
    std::vector<fs::path> preload;   // images opened before the first view
    int views = 1;
};

// Runs views of the tree in a child process and returns what they reported.
json runScenario(const SaverTree& tree, const Scenario& scenario)
{
    // The order inside the child matters: the log sink goes in first so that no line is missed,
    // then the entry is pointed at the tree, then the preloads become resident, and only then is
    // the first view made.
    return hv::test::runInChildProcess([&] {
        json out;
        auto capture = std::make_shared<platform::CaptureLogSink>();
        platform::LogSink::setShared(capture);
        Runtime::setEntryBundleForTesting(platform::Bundle::open(tree.root().string()));
        for (auto& image : scenario.preload)
            out["preloaded"].push_back(platform::DynamicLoader::open(image.string()).hasValue());
        // Keeping the views in a vector holds them all alive until the child is done, which is why
        // the live count reaches 2 with the second view. At least one view is required, because
        // the status is asked of the front one.
        std::vector<std::shared_ptr<SaverEntryView>> views;
        for (int i = 0; i < scenario.views; ++i) {
            views.push_back(SaverEntryView::make(platform::Rect(0, 0, 320, 200), false));
            // Each view is recorded before the next is made, so its attempts and live counts are
            // those of that moment and not the final totals.
            out["views"].push_back(viewResult(*views.back()));
        }
        out["status"] = views.front()->hvSaverBootstrapStatusV1().debugDescription();
        for (auto& entry : capture->entries())
            out["log"].push_back({ { "category", entry.category }, { "level", std::string(platform::logLevelName(entry.level)) }, { "message", entry.message } });
        return out;
    });
}

// A child that logged nothing has no "log" key at all; the default array turns that into an empty
// list, so a test can expect no lines without a special case.
std::vector<std::string> lines(const json& result, const std::string& prefix)
{
    std::vector<std::string> found;
    for (auto& entry : result.value("log", json::array()))
        if (entry["message"].get<std::string>().starts_with(prefix))
            found.push_back(entry["message"]);
    return found;
}

// The whole line is compared, so a change to the order or wording of its fields breaks every
// failure row. The detail is masked in the log, while viewResult reports it in full and the rows
// check it there.
std::string failureLine(const std::string& reason, const std::string& observed)
{
    return "HVSaver failure saver=" + identity + " reason=" + reason + " resource= domain= code=0 required=com.halvorn.savers.runtime.g1 observed=" + observed
        + " detail=<private> action=update-pack-and-restart-host";
}

// One way to break an installation and the outcome expected from it. breakIt also receives the
// scenario, so a row can add images to preload. With observedKnown false the report must say
// "unknown" in place of the pair of identities; a null emulatedSystem leaves the system version
// alone.
struct FailureRow {
    const char* name;
    std::function<void(SaverTree&, Scenario&)> breakIt;
    std::string reason;
    std::string detail;
    bool observedKnown = false;
    const char* emulatedSystem = nullptr;
};

std::vector<FailureRow> failureRows()
{
    const fs::path effects = fixtures / "Effects";
    // The inner lambda captures by value because the rows outlive this function. It replaces the
    // effect first and rewrites the manifest second, so the payload identity matches and the
    // failure comes from the effect's class or initializer, not from the identity check.
    auto withEffect = [effects](const char* variant) {
        return [effects, variant](SaverTree& tree, Scenario&) {
            tree.replace(effectFile, effects / variant);
            tree.writeManifest(tree.currentManifest());
        };
    };
    return {
        { "manifestNotJSON", [](SaverTree& t, Scenario&) { std::ofstream(t / manifestFile, std::ios::trunc) << "schema 2"; }, "invalidManifest", "Missing or invalid entry manifest" },
        { "manifestMissing", [](SaverTree& t, Scenario&) { fs::remove(t / manifestFile); }, "invalidManifest", "Missing or invalid entry manifest" },
        { "manifestSchema1", [](SaverTree& t, Scenario&) {
             // Rebuilds the manifest in a flat form, with the payload identity and allowed pairs
             // at the top level and no slices. The identities are still right, so the schema is
             // what gets it refused.
             auto m = t.currentManifest();
             auto slice = m["slices"].begin().value();
             t.writeManifest({ { "schema", 1 }, { "build", "1.0.0" }, { "payload", "Implementation.bundle" }, { "payloadUUID", slice["payloadUUID"] }, { "allowed", slice["allowed"] } });
         }, "invalidManifest", "Missing or invalid entry manifest" },
        { "manifestWrongBuild", [](SaverTree& t, Scenario&) { auto m = t.currentManifest(); m["build"] = "1.0"; t.writeManifest(m); }, "invalidManifest", "Missing or invalid entry manifest" },
        { "systemTooOld", [](SaverTree&, Scenario&) {}, "unsupportedOS", "macOS 15.6 minimum", false, "15.5" },
        { "brandingMissing", [](SaverTree& t, Scenario&) { fs::remove_all(t / "Contents/Frameworks/HVBrandingKit.framework"); }, "missingDependency", "Missing or unsupported binary: HVBrandingKit" },
        { "coreMissing", [](SaverTree& t, Scenario&) { fs::remove(t / coreFile); }, "missingDependency", "Missing or unsupported binary: HVCoreScreenSaver" },
        { "pairNotAllowed", [](SaverTree& t, Scenario&) {
             // Only the core of the allowed pair is altered; the payload identity stays valid, and
             // the pair on disk is still the one reported as observed.
             auto m = t.currentManifest();
             m["slices"].begin().value()["allowed"][0]["core"] = "00000000000000000000000000000000";
             t.writeManifest(m);
         }, "incompatibleRuntime", "Pair outside explicit qualified UUID allowlist", true },
        { "pairInLowerCase", [](SaverTree& t, Scenario&) {
             // The reference lets the assignment below change the manifest in place. The identity
             // is the same except for letter case, so the row pins down that pairs are matched as
             // exact text.
             auto m = t.currentManifest();
             auto& core = m["slices"].begin().value()["allowed"][0]["core"];
             std::string text = core;
             for (auto& c : text)
                 c = char(std::tolower(static_cast<unsigned char>(c)));
             core = text;
             t.writeManifest(m);
         }, "incompatibleRuntime", "Pair outside explicit qualified UUID allowlist", true },
        { "twoResidentCores", [](SaverTree& t, Scenario& s) {
             // Two copies of the core are placed outside the saver and opened before the first
             // view, so both are resident when the entry looks. The row expects a refusal before a
             // pair is observed, hence "unknown" in the report.
             for (const char* copy : { "a", "b" }) {
                 auto path = t.m_directory / copy / "HVCoreScreenSaver.framework/HVCoreScreenSaver";
                 fs::create_directories(path.parent_path());
                 fs::copy_file(t / coreFile, path);
                 // Each copy finds the branding framework beside it, as in a saver.
                 fs::create_directories(t.m_directory / copy / "HVBrandingKit.framework");
                 fs::copy_file(t / brandingFile, t.m_directory / copy / "HVBrandingKit.framework/HVBrandingKit");
                 // The second copy gets another identity, so the two differ by more than their
                 // path.
                 if (std::string(copy) == "b")
                     changeBuildId(path);
                 s.preload.push_back(path);
             }
         }, "incompatibleRuntime", "Multiple resident images: HVCoreScreenSaver" },
        { "rebuiltEffect", [](SaverTree& t, Scenario&) { changeBuildId(t / effectFile); }, "invalidPayload", "Missing or replaced implementation", true },
        { "effectBundleMissing", [](SaverTree& t, Scenario&) { fs::remove_all(t / "Contents/PlugIns/Implementation.bundle"); }, "invalidPayload", "Missing or replaced implementation", true },
        { "coreWithoutRouter", [](SaverTree& t, Scenario&) {
             // The stub core exports a name function and nothing else. Writing the manifest after
             // the swap puts the stub's identity in the allowed pair, so the pair passes and the
             // missing router is the first thing to fail.
             t.replace(coreFile, fixtures / "StubCore/HVCoreScreenSaver");
             t.writeManifest(t.currentManifest());
         }, "invalidDiagnosticBridge", "Missing G1 diagnostic router", true },
        { "principalNotAView", withEffect("EntryTestEffectNotAView"), "invalidPrincipalClass", "Expected ScreenSaverView implementation", true },
        { "effectViewReturnsNothing", withEffect("EntryTestEffectReturnsNothing"), "initializationFailed", "Implementation initializer returned nil", true },
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureRow; without it a failing row would be printed as raw bytes.
void PrintTo(const FailureRow& row, std::ostream* out)
{
    *out << row.name;
}

class FailureScenario : public ::testing::TestWithParam<FailureRow> { };

TEST_P(FailureScenario, EndsInTheFailsafeWithOneReportAndNoSecondAttempt)
{
    const FailureRow& row = GetParam();
    SaverTree tree;
    Scenario scenario;
    scenario.views = 2;
    row.breakIt(tree, scenario);
    // Taken after breakIt, because a row may have replaced the core and the report must name the
    // image now in the tree.
    const std::string observed = row.observedKnown ? tree.observedPair() : "unknown";
    // The child inherits the environment, so the variable is set before it starts and removed
    // straight after, or later rows would run under the emulated version too. 15.5 is just below
    // the 15.6 minimum.
    if (row.emulatedSystem)
        setenv("HV_EMULATED_OS_VERSION", row.emulatedSystem, 1);
    auto result = runScenario(tree, scenario);
    unsetenv("HV_EMULATED_OS_VERSION");
    ASSERT_FALSE(result.is_discarded());
    ASSERT_FALSE(result.contains("error")) << result["error"];

    auto first = result["views"][0];
    EXPECT_EQ(first["state"], "fallback");
    EXPECT_EQ(first["reason"], row.reason);
    EXPECT_EQ(first["detail"], row.detail);
    EXPECT_EQ(first["observed"], observed);
    EXPECT_EQ(first["payload"], false);
    // The failsafe: black first, then the built-in headline.
    ASSERT_FALSE(first["drawing"].empty());
    EXPECT_EQ(first["drawing"].front(), "fillRect");
    EXPECT_NE(std::find(first["drawing"].begin(), first["drawing"].end(), "text:Please update Halvorn ScreenSavers Quon."), first["drawing"].end());

    // The second view takes the cached failure: same reason, no new attempt or report.
    auto second = result["views"][1];
    EXPECT_EQ(second["state"], "fallback");
    EXPECT_EQ(second["reason"], row.reason);
    EXPECT_EQ(second["attempts"], 1);
    EXPECT_EQ(second["live"], 2);

    // Comparing whole vectors checks the count as well as the text: two views, but one failure
    // line and one fallback line.
    EXPECT_EQ(lines(result, "HVSaver failure"), std::vector<std::string> { failureLine(row.reason, observed) });
    EXPECT_EQ(lines(result, "HVSaver fallbackSelected"), std::vector<std::string> { "HVSaver fallbackSelected saver=" + identity + " action=local-failsafe-selected" });
    EXPECT_TRUE(lines(result, "HVSaver ready").empty());
}

// The row name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Entry, FailureScenario, ::testing::ValuesIn(failureRows()), [](const auto& info) { return std::string(info.param.name); });

TEST(EntryScenario, TwoViewsLoadTheEffectAndWriteOneReadyLine)
{
    SaverTree tree;
    auto result = runScenario(tree, { {}, 2 });
    ASSERT_FALSE(result.is_discarded());
    ASSERT_FALSE(result.contains("error")) << result["error"];
    for (int i = 0; i < 2; ++i) {
        auto view = result["views"][i];
        EXPECT_EQ(view["state"], "ready");
        EXPECT_EQ(view["reason"], "");
        EXPECT_EQ(view["payload"], true);
        EXPECT_EQ(view["observed"], tree.observedPair());
        // Unlike a cached failure, which holds the count at 1, a successful load does not stop the
        // next view from counting its own attempt: 1 for the first view, 2 for the second. The
        // ready line is still written once.
        EXPECT_EQ(view["attempts"], i + 1);
        // The entry fills black; the effect view draws over it as a subview.
        EXPECT_EQ(view["drawing"], json::array({ "fillRect" }));
    }
    EXPECT_EQ(lines(result, "HVSaver ready"), std::vector<std::string> { "HVSaver ready saver=" + identity + " observed=" + tree.observedPair() });
    EXPECT_TRUE(lines(result, "HVSaver failure").empty());
    EXPECT_NE(result["status"].get<std::string>().find("captureProtocol"), std::string::npos);
}

// The effect logs its own reason through the core and then returns nothing. The view still ends
// with initializationFailed, but the single failure line must be the effect's, since it names the
// real cause; the fallback line is written as usual.
TEST(EntryScenario, EffectThatReportsItsOwnFailureGetsNoSecondLine)
{
    SaverTree tree;
    tree.replace(effectFile, fixtures / "Effects/EntryTestEffectReportsFailure");
    tree.writeManifest(tree.currentManifest());
    auto result = runScenario(tree, {});
    ASSERT_FALSE(result.is_discarded());
    ASSERT_FALSE(result.contains("error")) << result["error"];
    EXPECT_EQ(result["views"][0]["reason"], "initializationFailed");
    auto failures = lines(result, "HVSaver failure");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("reason=spriteSheetUnreadable"), std::string::npos);
    EXPECT_EQ(lines(result, "HVSaver fallbackSelected").size(), 1u);
}

TEST(EntryScenario, AnEffectReplacedBetweenCheckAndLoadIsRefused)
{
    SaverTree tree;
    // The changed copy is prepared beside the saver, in the same temporary directory, so the hook
    // can put it in place with one rename.
    const fs::path rebuilt = tree.m_directory / "rebuilt";
    fs::copy_file(tree / effectFile, rebuilt);
    changeBuildId(rebuilt);
    // The loader sees the file at the moment it opens the effect.
    Runtime::setWillOpenImageForTesting([&](const fs::path& path) {
        if (path.filename() == "EntryTestEffect")
            fs::rename(rebuilt, path);
    });
    auto result = runScenario(tree, {});
    // The hook refers to locals of this test, so it must be cleared before they go out of scope.
    Runtime::setWillOpenImageForTesting(nullptr);
    ASSERT_FALSE(result.is_discarded());
    EXPECT_EQ(result["views"][0]["reason"], "invalidPayload");
    // This detail differs from the "Missing or replaced implementation" of the rebuiltEffect row,
    // which shows that the check on disk passed and the check of the loaded image refused the
    // effect.
    EXPECT_EQ(result["views"][0]["detail"], "Resident implementation differs from the entry manifest");
    EXPECT_EQ(result["views"][0]["payload"], false);
}

} // namespace

namespace {

// The host's way in: open the saver's launcher image, create its principal
// class by name and talk to the view only by selector. The launcher carries
// its own copy of the entry code and its own runtime record.
TEST(EntryScenario, TheBuiltLauncherLoadsItsSaverAndAnswersProbes)
{
    SaverTree tree;
    auto result = hv::test::runInChildProcess([&] {
        json out;
        auto view = hv::test::launcherView(tree.root(), platform::Rect(0, 0, 320, 200), false);
        // An empty result makes the state comparison below fail, so a launcher that gives no view
        // is reported as a test failure.
        if (!view)
            return out;
        auto& runtime = platform::Runtime::shared();
        // Missing answers become an empty value, and missing fields become -1 or empty text, so an
        // unanswered probe shows up as a failed expectation instead of ending the child early.
        auto snapshot = runtime.perform(*view, "hvSaverDiagnosticSnapshotV1").value_or(platform::Value());
        out["state"] = hv::test::replyText(snapshot, "state");
        out["attempts"] = snapshot.find("attempts") ? snapshot.find("attempts")->integer().value_or(-1) : -1;
        out["payloadDiagnostics"] = snapshot.find("payload") ? snapshot.find("payload")->debugDescription() : "";
        out["residentCore"] = snapshot.find("residentCore") ? snapshot.find("residentCore")->debugDescription() : "";
        auto status = runtime.perform(*view, "hvSaverBootstrapStatusV1").value_or(platform::Value());
        out["captureProtocol"] = status.find("captureProtocol") ? status.find("captureProtocol")->integer().value_or(-1) : -1;
        auto capture = runtime.perform(*view, "hvSaverCaptureFrameV1:", platform::Value(platform::Value::Dictionary {}));
        out["capture"] = capture ? capture->debugDescription() : "";
        // A request with a "reply" key makes the test effect answer with text where a dictionary
        // is expected; the entry must turn that into a reason of its own and not pass the text on.
        auto bad = runtime.perform(*view, "hvSaverCaptureFrameV1:", platform::Value(platform::Value::Dictionary { { "reply", platform::Value("text") } }));
        out["badCapture"] = bad ? hv::test::replyText(*bad, "reason") : "";
        // The test's own copy of the entry was never used.
        out["testRecordAttempts"] = Runtime::attempts();
        return out;
    });
    ASSERT_FALSE(result.is_discarded());
    EXPECT_EQ(result["state"], "ready");
    EXPECT_EQ(result["attempts"], 1);
    EXPECT_EQ(result["testRecordAttempts"], 0);
    // "effect" is the key in the test effect's own diagnostics reply, so finding it shows that the
    // probe reached the loaded effect through the entry.
    EXPECT_NE(result["payloadDiagnostics"].get<std::string>().find("effect"), std::string::npos);
    EXPECT_NE(result["residentCore"].get<std::string>().find(uuid(tree / coreFile)), std::string::npos);
    EXPECT_EQ(result["captureProtocol"], 1);
    EXPECT_NE(result["capture"].get<std::string>().find("ok"), std::string::npos);
    EXPECT_EQ(result["badCapture"], "invalidCaptureResponse");
}

} // namespace

} // namespace EntryScenarioTests
