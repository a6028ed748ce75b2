/*
 * Checks which log lines and counters a saver's diagnostic events lead to. The fixture puts a
 * capturing sink in place of the shared one, each test makes a log and reports events to it, and
 * the results are read from the captured entries and from the log's snapshot. The rules tested
 * build on each other: a failure is written once per signature and up to eight signatures, and a
 * recovery or fallback line needs a failure written before it. The order of the reports within a
 * test therefore matters.
 */
#include "SaverBootstrap/SaverEntry/SaverDiagnosticLog.h"

#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/Runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace SaverDiagnosticLogTests {

namespace {

using hv::entry::SaverDiagnosticLog;
using platform::CaptureLogSink;
using platform::LogEntry;
using platform::LogLevel;
using platform::LogSink;
using platform::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string identity = "com.halvorn.Kissring:12";

// Entries in `extra` are assigned after the basic ones and replace those with the same key. That
// is how a test gives an otherwise good event a wrong schema, category or kind.
Value event(const char* kind, std::string reason, Value::Dictionary extra = {})
{
    Value::Dictionary d { { "schema", Value(1) }, { "event", Value(kind) }, { "category", Value("resources") }, { "reason", Value(std::move(reason)) } };
    for (auto& [k, v] : extra)
        d[k] = v;
    return Value(std::move(d));
}

// A count is never negative, so -1 makes a value that is not an integer fail the comparison. The
// snapshot is kept in a variable so that what find() gives still refers to something alive.
std::int64_t counter(const SaverDiagnosticLog& log, const char* name)
{
    auto snapshot = log.snapshot();
    return snapshot.find(name)->integer().value_or(-1);
}

class SaverDiagnosticLogTest : public ::testing::Test {
protected:
    // The sink must be in place before a test makes its log, because making one already writes a
    // line.
    void SetUp() override { LogSink::setShared(capture); }
    // The sink is shared by the whole process, so it has to be put back, or later tests would
    // write into this test's capture.
    void TearDown() override { LogSink::resetShared(); }

    // Making a log writes the startup banner. Clearing it here lets tests count from entry 0 for
    // the first event they report; a test about the banner must call make() itself.
    std::shared_ptr<SaverDiagnosticLog> makeLog()
    {
        auto log = SaverDiagnosticLog::make(identity, "Kissring", "1.0");
        capture->clear();
        return log;
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (auto& e : capture->entries())
            out.push_back(e.message);
        return out;
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with an empty
    // capture.
    std::shared_ptr<CaptureLogSink> capture = std::make_shared<CaptureLogSink>();
};

// The second name already begins with the prefix, and both lines must be equal, so the prefix is
// added only when it is absent.
TEST_F(SaverDiagnosticLogTest, BannerNamesTheSaverOnTheLifecycleLogger)
{
    SaverDiagnosticLog::make(identity, "Kissring", "1.0");
    SaverDiagnosticLog::make(identity, "hV Kissring", "1.0");
    auto entries = capture->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].subsystem, "com.halvorn.savers");
    EXPECT_EQ(entries[0].category, "lifecycle");
    EXPECT_EQ(entries[0].level, LogLevel::Default);
    EXPECT_EQ(entries[0].message, "hV Kissring by www.halvorn.example event=startup saver=" + identity + " version=1.0 host=" + platform::processName());
    EXPECT_EQ(entries[1].message, entries[0].message);
}

// The detail is replaced by a marker while the other values appear as given. The event carries
// neither `required` nor `observed`, so the log fills in both, with `unknown` for the second.
TEST_F(SaverDiagnosticLogTest, FailureLineIsPublicButForTheDetail)
{
    auto log = makeLog();
    log->report(event("failure", "spriteMissing", { { "resource", Value("Sprites.png") }, { "domain", Value("NSCocoaErrorDomain") }, { "code", Value(260) },
                                                    { "detail", Value("secret path /home/user") }, { "action", Value("skip-sprite") } }));
    auto entries = capture->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "resources");
    EXPECT_EQ(entries[0].level, LogLevel::Error);
    EXPECT_EQ(entries[0].message, "HVSaver failure saver=" + identity + " reason=spriteMissing resource=Sprites.png domain=NSCocoaErrorDomain code=260 "
                                  "required=com.halvorn.savers.runtime.g1 observed=unknown detail=<private> action=skip-sprite");
    EXPECT_EQ(counter(*log, "errors"), 1);
}

// A line break in the reason must come out as a backslash and an n, or the rest would look like a
// line of its own. The %s must survive unchanged, so the message cannot be used as a format
// string. A boolean code is no number and gives 0, not 1, and absent fields leave an empty value.
TEST_F(SaverDiagnosticLogTest, ControlCharactersInPublicValuesStayOnOneLine)
{
    auto log = makeLog();
    log->report(event("failure", "bad\nreason=forged %s", { { "code", Value(true) } }));
    ASSERT_EQ(capture->entries().size(), 1u);
    EXPECT_THAT(capture->entries()[0].message, HasSubstr("reason=bad\\nreason=forged %s resource= domain= code=0 "));
}

// The ninth new signature is not written itself but brings the one suppression line; later reports
// add nothing, whether new or known. That makes 8 + 1 = 9 lines, while the error count stays at 8
// because suppressed failures are not counted.
TEST_F(SaverDiagnosticLogTest, EightDistinctFailuresThenOneSuppressionLine)
{
    auto log = makeLog();
    for (int i = 0; i < 8; ++i)
        log->report(event("failure", "reason" + std::to_string(i)));
    log->report(event("failure", "reason0")); // known: nothing
    log->report(event("failure", "ninth"));
    log->report(event("failure", "tenth"));
    log->report(event("failure", "reason1"));
    auto lines = messages();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[8], "HVSaver diagnosticsSuppressed saver=" + identity + " limit=8");
    EXPECT_EQ(capture->entries()[8].level, LogLevel::Default);
    EXPECT_EQ(counter(*log, "errors"), 8);
    EXPECT_EQ(counter(*log, "failureSignatures"), 8);
    EXPECT_EQ(log->snapshot().find("suppressed")->boolean(), true);
}

// Five reports give three signatures: the first three count as one, since detail and action are
// left out and a missing code equals 0. Code 1 and the pair each make a new one.
TEST_F(SaverDiagnosticLogTest, SignatureIgnoresDetailAndActionButNotCodeOrPair)
{
    auto log = makeLog();
    log->report(event("failure", "r", { { "detail", Value("a") }, { "action", Value("x") } }));
    log->report(event("failure", "r", { { "detail", Value("b") }, { "action", Value("y") } }));
    log->report(event("failure", "r", { { "code", Value(0) } })); // missing code is 0: same signature
    log->report(event("failure", "r", { { "code", Value(1) } }));
    log->report(event("failure", "r", { { "pair", Value("core:A,branding:B") } }));
    EXPECT_EQ(counter(*log, "errors"), 3);
}

// The first recovery has no failure before it and the last repeats one already written, so only
// the middle one adds a line and a count.
TEST_F(SaverDiagnosticLogTest, RecoveriesOnlyOfWrittenFailuresAndOnlyOnce)
{
    auto log = makeLog();
    log->report(event("recovery", "never", { { "action", Value("use-default") } }));
    log->report(event("failure", "r"));
    log->report(event("recovery", "r", { { "action", Value("use-default") } }));
    log->report(event("recovery", "r", { { "action", Value("use-default") } }));
    auto lines = messages();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "HVSaver recovery saver=" + identity + " reason=r action=use-default");
    EXPECT_EQ(counter(*log, "recoveries"), 1);
    EXPECT_EQ(counter(*log, "recoverySignatures"), 1);
}

// The ninth failure is suppressed, so its recovery would be refused even without a limit on
// notices. The fallback line is the real test: failures have been written, but eight recoveries
// have used up the notices it shares with them.
TEST_F(SaverDiagnosticLogTest, NoticesStopAtEightIncludingTheFallbackLine)
{
    auto log = makeLog();
    for (int i = 0; i < 9; ++i) {
        log->report(event("failure", "r" + std::to_string(i)));
        log->report(event("recovery", "r" + std::to_string(i)));
    }
    log->fallbackSelected();
    int recoveries = 0;
    // Adding the result of starts_with counts 1 for each matching line.
    for (auto& line : messages())
        recoveries += line.starts_with("HVSaver recovery");
    EXPECT_EQ(recoveries, 8);
    EXPECT_THAT(messages(), ::testing::Not(::testing::Contains(HasSubstr("fallbackSelected"))));
    EXPECT_EQ(counter(*log, "recoveries"), 8);
}

// Before any failure the call must write nothing, and it must not use up the single line that is
// allowed after one. The line counts as a recovery, which is why it falls under the same limit of
// eight.
TEST_F(SaverDiagnosticLogTest, FallbackSelectedOnlyAfterAFailureAndOnce)
{
    auto log = makeLog();
    log->fallbackSelected();
    EXPECT_TRUE(messages().empty());
    log->report(event("failure", "r"));
    log->fallbackSelected();
    log->fallbackSelected();
    auto entries = capture->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].message, "HVSaver fallbackSelected saver=" + identity + " action=local-failsafe-selected");
    EXPECT_EQ(entries[1].category, "lifecycle");
    EXPECT_EQ(counter(*log, "recoveries"), 1);
}

// The reason of a debug event is written as `event`, and without an instance the line ends in an
// empty value.
TEST_F(SaverDiagnosticLogTest, DebugEventsWriteLifecycleLinesWithoutCounting)
{
    auto log = makeLog();
    log->report(Value(Value::Dictionary { { "schema", Value(1) }, { "event", Value("debug") }, { "category", Value("lifecycle") }, { "reason", Value("start") } }));
    auto entries = capture->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::Debug);
    EXPECT_EQ(entries[0].message, "HVSaver lifecycle saver=" + identity + " event=start instance=");
    EXPECT_EQ(counter(*log, "errors"), 0);
}

TEST_F(SaverDiagnosticLogTest, DropsEventsItCannotUse)
{
    auto log = makeLog();
    // Each reason differs, so an event accepted by mistake could not pass unseen as a repeat of
    // another. The schema must be a number equal to 1: text, a boolean and 2 are refused.
    // Categories are matched with their letter case.
    const std::vector<Value> dropped {
        event("failure", "a", { { "schema", Value("1") } }),
        event("failure", "b", { { "schema", Value(2) } }),
        event("failure", "c", { { "schema", Value(true) } }),
        event("failure", "d", { { "category", Value("sharing") } }),
        event("failure", "e", { { "category", Value("Resources") } }),
        event("failure", "f", { { "event", Value(1) } }),
        event("warning", "g"),
        Value("not a dictionary"),
        Value(Value::Dictionary { { "schema", Value(1) }, { "event", Value("failure") } }),
    };
    for (auto& e : dropped)
        log->report(e);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(counter(*log, "errors"), 0);
    // A schema of 1.0 is accepted, and this report also shows that the dropped events did not stop
    // the log from working.
    log->report(event("failure", "accepted", { { "schema", Value(1.0) } }));
    EXPECT_EQ(counter(*log, "errors"), 1);
}

// The category serves as the reason too, giving six signatures, which stays under the limit of
// eight. The comparison also checks that the entries keep the order of the reports.
TEST_F(SaverDiagnosticLogTest, EveryAcceptedCategoryIsItsOwnLoggerCategory)
{
    auto log = makeLog();
    for (const char* category : { "loading", "compatibility", "resources", "rendering", "audio", "lifecycle" })
        log->report(event("failure", category, { { "category", Value(category) } }));
    std::vector<std::string> categories;
    for (auto& e : capture->entries())
        categories.push_back(e.category);
    EXPECT_THAT(categories, ElementsAre("loading", "compatibility", "resources", "rendering", "audio", "lifecycle"));
}

// A caller that knows only the selector's name must reach the same handling as report(), which the
// error count shows. The selector is asserted first so that perform() is not tried with a name the
// log does not answer to.
TEST_F(SaverDiagnosticLogTest, ReachableBySelectorThroughTheRuntime)
{
    auto log = makeLog();
    auto& runtime = platform::Runtime::shared();
    ASSERT_TRUE(runtime.respondsToSelector(*log, "reportSaverEventV1:"));
    EXPECT_TRUE(runtime.objectDerives(*log, "NSObject"));
    runtime.perform(*log, "reportSaverEventV1:", event("failure", "viaSelector"));
    EXPECT_EQ(counter(*log, "errors"), 1);
}

} // namespace

} // namespace SaverDiagnosticLogTests
