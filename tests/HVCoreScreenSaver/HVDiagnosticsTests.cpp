/*
 * Checks the event dictionaries that HVDiagnostics sends to the receiver registered for a saver
 * bundle. The fixture writes a small bundle into a temporary directory, then registers a recording
 * receiver under that bundle's identifier and version. A test calls HVDiagnostics with the bundle
 * and compares what the receiver recorded, mostly as whole dictionaries, so a surplus key fails
 * just as a missing one does. Because the registry is static, the fixture resets it on both sides
 * of a test, and the table tests clear the recorded events before each row.
 */
#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "Platform/Foundation/Bundle.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace HVDiagnosticsTests {

using namespace hv;
using namespace hv::test;
using platform::Value;
using F = HVWaterRendererFailure;

namespace {

Value event(Value::Dictionary d) { return Value(std::move(d)); }

// Gives each test a bundle and a receiver that are already matched in the router's registry, so a
// test only has to call HVDiagnostics and read receiver->events.
class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the registration below, so that a receiver left by an earlier test in the
        // same process cannot take part in this one.
        HVSaverDiagnosticRouter::resetRegistryForTesting();
        // Identifier and version together form the key used for the registration: "com.test.diag"
        // and "7" give "com.test.diag:7". Change one of them here and the key below must follow,
        // or the events no longer reach the receiver.
        bundle = SaverBundleFixture { "Diagnostics.saver", plistString("CFBundleIdentifier", "com.test.diag") + plistString("CFBundleVersion", "7"), {} }
                     .write(directory.path());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use the
        // bundle without checking it again.
        ASSERT_TRUE(bundle);
        receiver = std::make_shared<RecordingReceiver>();
        // The receiver travels as an object reference inside a Value, while the fixture keeps its
        // own shared pointer to read the recorded events.
        registerThroughRuntime(registration(1, "com.test.diag:7", Value(platform::ObjectRef(receiver))));
    }
    void TearDown() override { HVSaverDiagnosticRouter::resetRegistryForTesting(); }

    // Declared first and so destroyed last: the bundle made from files under this path is released
    // before the directory goes.
    TemporaryDirectory directory;
    std::shared_ptr<platform::Bundle> bundle;
    std::shared_ptr<RecordingReceiver> receiver;
};

// Its domain, code and message are all distinct and non-empty, so an expected event shows which of
// the three was copied into which key.
const platform::Error sampleError { "NSCocoaErrorDomain", 260, "The file couldn't be opened." };

} // namespace

// The detail is the caller's text if there is one, even an empty one, otherwise the error's
// message, otherwise an empty string. Without an error the domain is empty and the code 0, but the
// keys are still present.
TEST_F(DiagnosticsTest, FailureCarriesEveryKeyWithTheDetailRule)
{
    struct Case {
        const char* what;
        std::optional<platform::Error> error;
        std::optional<std::string> detail;
        std::string domain;
        std::int64_t code;
        std::string expectedDetail;
    };
    // The second row separates an empty detail from an absent one: std::string() must give "",
    // whereas std::nullopt gives "The file couldn't be opened."
    const Case cases[] = {
        { "error, no detail", sampleError, std::nullopt, "NSCocoaErrorDomain", 260, "The file couldn't be opened." },
        { "error, empty detail", sampleError, std::string(), "NSCocoaErrorDomain", 260, "" },
        { "error and detail", sampleError, std::string("own words"), "NSCocoaErrorDomain", 260, "own words" },
        { "neither", std::nullopt, std::nullopt, "", 0, "" },
    };
    for (const auto& c : cases) {
        receiver->events.clear();
        // No category is passed, so the "resources" expected below is the default for a failure.
        HVDiagnostics::failure(bundle, { .reason = "spriteSheetUnreadable", .resource = "Sprites.png", .action = "reject-renderer-use-local-failsafe", .error = c.error, .detail = c.detail });
        // Fatal, because the next check indexes the first event.
        ASSERT_EQ(receiver->events.size(), 1u) << c.what;
        EXPECT_EQ(receiver->events[0], event({
                                               { "schema", 1 },
                                               { "event", "failure" },
                                               { "category", "resources" },
                                               { "reason", "spriteSheetUnreadable" },
                                               { "resource", "Sprites.png" },
                                               { "action", "reject-renderer-use-local-failsafe" },
                                               { "domain", c.domain },
                                               { "code", c.code },
                                               { "detail", c.expectedDetail },
                                           }))
            << c.what;
    }
}

// The error passed to recovery has a message, yet the expected event has domain and code but no
// detail key. A debug event is just schema, event, category and reason, with "lifecycle" as a
// category the caller did not pass.
TEST_F(DiagnosticsTest, RecoveryNeverCarriesDetailAndDebugHasFourKeys)
{
    HVDiagnostics::recovery(bundle, { .category = "audio", .reason = "audioPlaybackFailed", .resource = "Pop.aiff", .action = "disable-this-sound", .error = sampleError });
    HVDiagnostics::debug(bundle, "optionsOpened");
    ASSERT_EQ(receiver->events.size(), 2u);
    EXPECT_EQ(receiver->events[0], event({
                                       { "schema", 1 },
                                       { "event", "recovery" },
                                       { "category", "audio" },
                                       { "reason", "audioPlaybackFailed" },
                                       { "resource", "Pop.aiff" },
                                       { "action", "disable-this-sound" },
                                       { "domain", "NSCocoaErrorDomain" },
                                       { "code", 260 },
                                   }));
    EXPECT_EQ(receiver->events[1], event({ { "schema", 1 }, { "event", "debug" }, { "category", "lifecycle" }, { "reason", "optionsOpened" } }));
}

// One call must produce two events in this order, with the same reason, resource, domain and code.
// They differ in the action, and the detail is found in the failure alone.
TEST_F(DiagnosticsTest, WaterFailureSendsAFailureThenARecoveryForEveryCase)
{
    struct Case {
        F failure;
        std::int64_t code;
        const char* reason;
    };
    // The codes run from 0 to 11 in row order and belong to the kind of failure, not to its
    // payload: InvalidTextureIndex { 4 } has code 6. Reordering the rows is harmless, but changing
    // a code changes what receivers get.
    const Case cases[] = {
        { F::DefaultLibraryUnavailable { "missing" }, 0, "shaderLibraryUnavailable" },
        { F::FunctionUnavailable { "hvWaterStep" }, 1, "shaderFunctionUnavailable" },
        { F::PipelineCreationFailed { "hvWaterStep", "bad" }, 2, "pipelineCreationFailed" },
        { F::TextureAllocationFailed { 64, 32 }, 3, "textureAllocationFailed" },
        { F::ColorRampBufferAllocationFailed { 1024 }, 4, "colorRampAllocationFailed" },
        { F::CommandFailed { "lost" }, 5, "metalCommandFailed" },
        { F::InvalidTextureIndex { 4 }, 6, "invalidTextureIndex" },
        { F::Unexpected { "odd" }, 7, "unexpectedRendererFailure" },
        { F::MetalUnavailable {}, 8, "metalUnavailable" },
        { F::CommandQueueUnavailable {}, 9, "commandQueueUnavailable" },
        { F::CommandBufferUnavailable {}, 10, "commandBufferUnavailable" },
        { F::CommandEncoderUnavailable {}, 11, "commandEncoderUnavailable" },
    };
    for (const auto& c : cases) {
        receiver->events.clear();
        HVDiagnostics::waterFailure(bundle, c.failure);
        ASSERT_EQ(receiver->events.size(), 2u) << c.reason;
        // The detail is compared with the failure's own description(), so this table proves that
        // the text is passed on, not how it is worded.
        EXPECT_EQ(receiver->events[0], event({
                                           { "schema", 1 },
                                           { "event", "failure" },
                                           { "category", "rendering" },
                                           { "reason", c.reason },
                                           { "resource", "branding-water" },
                                           { "action", "disable-water-retain-static-branding" },
                                           { "domain", "HVBrandingKit.HVWaterRendererFailure" },
                                           { "code", c.code },
                                           { "detail", c.failure.description() },
                                       }))
            << c.reason;
        EXPECT_EQ(receiver->events[1], event({
                                           { "schema", 1 },
                                           { "event", "recovery" },
                                           { "category", "rendering" },
                                           { "reason", c.reason },
                                           { "resource", "branding-water" },
                                           { "action", "static-branding-selected" },
                                           { "domain", "HVBrandingKit.HVWaterRendererFailure" },
                                           { "code", c.code },
                                       }))
            << c.reason;
    }
}

// Compares with a literal sentence, which the table above cannot do because it takes its expected
// text from description() itself.
TEST_F(DiagnosticsTest, MetalUnavailableDetailIsItsSentence)
{
    HVDiagnostics::waterFailure(bundle, F::MetalUnavailable {});
    ASSERT_FALSE(receiver->events.empty());
    EXPECT_EQ(*receiver->events[0].find("detail"), Value("Metal is unavailable on this device."));
}

} // namespace HVDiagnosticsTests
