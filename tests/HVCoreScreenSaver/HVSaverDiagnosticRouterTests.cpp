/*
 * Checks how diagnostic events travel from a saver's bundle to the receiver registered for it. A
 * registration is a dictionary of schema, identity and receiver, passed to the router through the
 * runtime by class and selector name. Sending derives an "identifier:version" identity from the
 * bundle and delivers to the receiver stored under exactly that text; without one the event is
 * dropped. The registry is static, so its contents would otherwise pass from one test to the next.
 */
#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace HVSaverDiagnosticRouterTests {

using namespace hv;
using namespace hv::test;
using platform::Value;

namespace {

class RouterTest : public ::testing::Test {
protected:
    // An entry left over from another test would win over this test's registration of the same
    // identity and take its events, so the registry is emptied on both sides.
    void SetUp() override { HVSaverDiagnosticRouter::resetRegistryForTesting(); }
    void TearDown() override { HVSaverDiagnosticRouter::resetRegistryForTesting(); }

    std::shared_ptr<platform::Bundle> saver(const std::string& dictBody, const std::string& name = "Router.saver")
    {
        return SaverBundleFixture { name, dictBody, {} }.write(m_directory.path());
    }

    static std::shared_ptr<RecordingReceiver> makeReceiver() { return std::make_shared<RecordingReceiver>(); }

    static void sendDebug(const std::shared_ptr<platform::Bundle>& bundle, const std::string& word)
    {
        HVDiagnostics::debug(bundle, word);
    }

    TemporaryDirectory m_directory;
};

// Gives the identity "com.test.router:12". The second half comes from CFBundleVersion, not from
// the short version string.
const std::string identified = plistString("CFBundleIdentifier", "com.test.router") + plistString("CFBundleVersion", "12");

} // namespace

TEST_F(RouterTest, IsReachableByNameAsARootDerivedClass)
{
    auto& runtime = platform::Runtime::shared();
    // The router is looked up by a string, not by its C++ type. The class name, the superclass and
    // the selector are therefore a contract: a rename would still compile and fail only at run
    // time.
    auto description = runtime.lookupClass("HVSaverDiagnosticRouterG1");
    ASSERT_TRUE(description);
    EXPECT_EQ(description->superclassName, "NSObject");
    EXPECT_TRUE(runtime.classRespondsToSelector("HVSaverDiagnosticRouterG1", "registerReporterV1:"));
    EXPECT_NE(runtime.instantiate(*description), nullptr);
}

TEST_F(RouterTest, IdentityUsesUnknownForMissingParts)
{
    struct Case {
        std::string dictBody;
        std::string identity;
    };
    // Each half falls back on its own. A version stored as the integer 12 is not turned into text,
    // so it gives "unknown" just like a missing one.
    const Case cases[] = {
        { identified, "com.test.router:12" },
        { plistString("CFBundleIdentifier", "com.test.router"), "com.test.router:unknown" },
        { plistString("CFBundleVersion", "12"), "unknown:12" },
        { plistString("CFBundleIdentifier", "com.test.router") + plistInteger("CFBundleVersion", 12), "com.test.router:unknown" },
        { "", "unknown:unknown" },
    };
    int n = 0;
    for (const auto& c : cases) {
        auto bundle = saver(c.dictBody, "Identity" + std::to_string(n++) + ".saver");
        ASSERT_TRUE(bundle);
        EXPECT_EQ(HVSaverDiagnosticRouter::identity(bundle), c.identity) << c.dictBody;
    }
    EXPECT_EQ(HVSaverDiagnosticRouter::identity(nullptr), "unknown:unknown");
}

TEST_F(RouterTest, DeliversToTheReceiverOfTheBundlesIdentity)
{
    // An identity with an "unknown" half is an ordinary key: this bundle sends to
    // "com.test.router:unknown" and the next one to "unknown:3". Each receiver must see only its
    // own event.
    auto withoutVersion = saver(plistString("CFBundleIdentifier", "com.test.router"), "NoVersion.saver");
    auto withoutIdentifier = saver(plistString("CFBundleVersion", "3"), "NoIdentifier.saver");
    auto first = makeReceiver();
    auto second = makeReceiver();
    registerThroughRuntime(registration(1, "com.test.router:unknown", Value(platform::ObjectRef(first))));
    registerThroughRuntime(registration(1, "unknown:3", Value(platform::ObjectRef(second))));

    sendDebug(withoutVersion, "one");
    sendDebug(withoutIdentifier, "two");
    sendDebug(saver(identified), "dropped"); // nobody registered "com.test.router:12"

    ASSERT_EQ(first->events.size(), 1u);
    EXPECT_EQ(*first->events[0].find("reason"), Value("one"));
    ASSERT_EQ(second->events.size(), 1u);
    EXPECT_EQ(*second->events[0].find("reason"), Value("two"));
}

TEST_F(RouterTest, FirstRegistrationOfAnIdentityWins)
{
    auto r1 = makeReceiver();
    auto r2 = makeReceiver();
    registerThroughRuntime(registration(1, "com.test.router:12", Value(platform::ObjectRef(r1))));
    // The second registration neither replaces the first nor is added beside it, so the one event
    // reaches r1 alone.
    registerThroughRuntime(registration(1, "com.test.router:12", Value(platform::ObjectRef(r2))));
    sendDebug(saver(identified), "started");
    EXPECT_EQ(r1->events.size(), 1u);
    EXPECT_TRUE(r2->events.empty());
}

TEST_F(RouterTest, MalformedRegistrationsAreIgnoredAndALaterValidOneSucceeds)
{
    auto receiver = makeReceiver();
    Value receiverValue { platform::ObjectRef(receiver) };
    auto silent = std::make_shared<SilentObject>();
    const std::string identity = "com.test.router:12";
    struct Case {
        const char* what;
        Value registration;
    };
    // Each row spoils one part of a registration that would otherwise be accepted. The schema must
    // be a number equal to 1: the text "1", true and 1.5 are all refused, and so is a receiver
    // that does not answer the reporting selector.
    const Case malformed[] = {
        { "schema 2", registration(2, identity, receiverValue) },
        { "schema as text", registration("1", identity, receiverValue) },
        { "schema as Boolean", registration(true, identity, receiverValue) },
        { "schema 1.5", registration(1.5, identity, receiverValue) },
        { "no schema", registration(Value(), identity, receiverValue) },
        { "identity as number", registration(1, 12, receiverValue) },
        { "receiver without reportSaverEventV1:", registration(1, identity, Value(platform::ObjectRef(silent))) },
        { "receiver as text", registration(1, identity, "receiver") },
        { "null receiver", registration(1, identity, Value(platform::ObjectRef())) },
        { "not a dictionary", Value(Value::Array { 1, identity }) },
    };
    auto bundle = saver(identified);
    for (const auto& c : malformed) {
        registerThroughRuntime(c.registration);
        // A refused registration gives no error to check, so an event is sent after each one. Had
        // the router stored the receiver, the event would show up in it.
        sendDebug(bundle, "probe");
        EXPECT_TRUE(receiver->events.empty()) << c.what;
    }
    // This uses the same identity as most rows above. Because the first registration wins, a
    // malformed one that had claimed the identity without a usable receiver would block this valid
    // one.
    registerThroughRuntime(registration(1, identity, receiverValue));
    sendDebug(bundle, "probe");
    EXPECT_EQ(receiver->events.size(), 1u);
}

TEST_F(RouterTest, AcceptsAnEmptyIdentityAndAnyNumberOne)
{
    auto receiver = makeReceiver();
    // The schema is compared as a number whatever its type, so 1.0 here and the unsigned 1 below
    // both count as 1. The empty identity is no wildcard for bundles without an identity.
    registerThroughRuntime(registration(1.0, "", Value(platform::ObjectRef(receiver))));
    HVSaverDiagnosticRouter::send(nullptr, HVDiagnostics::debugEvent("x")); // "unknown:unknown" is not ""
    EXPECT_TRUE(receiver->events.empty());
    auto other = makeReceiver();
    registerThroughRuntime(registration(1u, "unknown:unknown", Value(platform::ObjectRef(other))));
    HVSaverDiagnosticRouter::send(nullptr, HVDiagnostics::debugEvent("x"));
    EXPECT_EQ(other->events.size(), 1u);
}

TEST_F(RouterTest, AReceiverMayRaiseEventsWhileReceiving)
{
    auto bundle = saver(identified);
    auto receiver = makeReceiver();
    int depth = 0;
    // Only the first event raises another; without the depth counter each delivery would start the
    // next without end. A router that held a plain lock while calling the receiver would hang
    // here.
    receiver->onEvent = [&](const Value&) {
        if (depth++ == 0)
            HVDiagnostics::recovery(bundle, { .category = "rendering", .reason = "nested", .resource = "", .action = "go-on" });
    };
    registerThroughRuntime(registration(1, "com.test.router:12", Value(platform::ObjectRef(receiver))));
    HVDiagnostics::debug(bundle, "outer");
    // Both events must arrive, the outer one first: raising an event during delivery neither loses
    // it nor lets it overtake.
    ASSERT_EQ(receiver->events.size(), 2u);
    EXPECT_EQ(*receiver->events[0].find("reason"), Value("outer"));
    EXPECT_EQ(*receiver->events[1].find("reason"), Value("nested"));
    receiver->onEvent = nullptr; // break the reference to `bundle` before the fixture goes
}

TEST_F(RouterTest, ResetForgetsEveryRegistration)
{
    auto receiver = makeReceiver();
    registerThroughRuntime(registration(1, "com.test.router:12", Value(platform::ObjectRef(receiver))));
    // The receiver object is still alive here, so only the emptied registry can explain the
    // missing event.
    HVSaverDiagnosticRouter::resetRegistryForTesting();
    sendDebug(saver(identified), "lost");
    EXPECT_TRUE(receiver->events.empty());
}

} // namespace HVSaverDiagnosticRouterTests
