/*
 * Tests the logging path in two stages. A parameter table drives formatLogMessage directly,
 * covering privacy, number formats, escaping and malformed placeholders. The sink tests then send
 * messages through Logger into a shared CaptureLogSink, and check the rendered entries, the return
 * to the standard error sink and writes from several threads. The shared sink is process-wide
 * state, so the fixture must restore it after each test.
 */
#include "Platform/Foundation/Log.h"

#include <gtest/gtest.h>

#include <thread>

namespace LogTests {

using namespace platform;

namespace {

// One row of the table: name appears in test output, and the arguments fill the placeholders from
// left to right.
struct FormatCase {
    const char* name;
    std::string format;
    std::vector<LogArgument> arguments;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase; without it, parameters would be printed as raw bytes.
void PrintTo(const FormatCase& formatCase, std::ostream* stream)
{
    *stream << formatCase.name;
}

class LogFormatTests : public ::testing::TestWithParam<FormatCase> {};

// Installs a capture sink for one test and puts the standard sink back.
class LogSinkTests : public ::testing::Test {
protected:
    void SetUp() override { LogSink::setShared(capture); }
    void TearDown() override { LogSink::resetShared(); }

    // GoogleTest builds a new fixture for each test, so the capture starts empty and exists before
    // SetUp installs it.
    std::shared_ptr<CaptureLogSink> capture = std::make_shared<CaptureLogSink>();
};

} // namespace

TEST_P(LogFormatTests, Renders)
{
    EXPECT_EQ(formatLogMessage(GetParam().format, GetParam().arguments), GetParam().expected);
}

// Private on either side wins: a private argument is masked even in a public placeholder, and a
// public argument even in a private one. An unannotated %s follows its argument, while plain
// numbers show. Substituted text isn't scanned again, so percent signs inside an argument survive.
// Control characters become visible escapes, such as byte 0x1B turning into \x1B, so one message
// stays on one line; UTF-8 bytes pass unchanged.
INSTANTIATE_TEST_SUITE_P(Table, LogFormatTests,
    ::testing::Values(
        FormatCase { "publicAndPrivate", "HVSaver failure saver=%{public}s detail=%{private}s",
            { LogArgument::publicText("a:1"), LogArgument::privateText("secret") }, "HVSaver failure saver=a:1 detail=<private>" },
        FormatCase { "plainTextIsPrivate", "x=%s", { LogArgument::text("hidden") }, "x=<private>" },
        FormatCase { "publicArgumentInPlainPlaceholder", "x=%s", { LogArgument::publicText("shown") }, "x=shown" },
        FormatCase { "privateArgumentWinsOverPublicPlaceholder", "x=%{public}s", { LogArgument::privateText("hidden") }, "x=<private>" },
        FormatCase { "privatePlaceholderWinsOverPublicArgument", "x=%{private}s", { LogArgument::publicText("hidden") }, "x=<private>" },
        FormatCase { "annotationWithMoreWords", "x=%{private, mask.hash}s", { LogArgument::publicText("hidden") }, "x=<private>" },
        FormatCase { "plainNumbersArePublic", "code=%ld n=%d", { LogArgument::integer(-42), LogArgument::integer(7) }, "code=-42 n=7" },
        FormatCase { "privateNumber", "n=%{private}d", { LogArgument::integer(7) }, "n=<private>" },
        FormatCase { "largestUnsigned", "n=%{public}llu", { LogArgument::publicUnsigned(UINT64_MAX) }, "n=18446744073709551615" },
        FormatCase { "hex", "n=%{public}x N=%X", { LogArgument::integer(255), LogArgument::unsignedInteger(0xABCu) }, "n=ff N=ABC" },
        FormatCase { "realWithPrecision", "r=%{public}.2f g=%g", { LogArgument::real(3.14159), LogArgument::real(0.5) }, "r=3.14 g=0.5" },
        FormatCase { "percentLiteral", "100%% of %{public}s", { LogArgument::publicText("x") }, "100% of x" },
        FormatCase { "percentInArgumentIsText", "v=%{public}s", { LogArgument::publicText("50% %s %n %{public}s") }, "v=50% %s %n %{public}s" },
        FormatCase { "missingArgumentIsEmpty", "a=%{public}s b=%{public}s c=%d", { LogArgument::publicText("x") }, "a=x b= c=" },
        FormatCase { "extraArgumentsIgnored", "a=%{public}s", { LogArgument::publicText("x"), LogArgument::publicText("y") }, "a=x" },
        FormatCase { "controlCharactersEscaped", "v=%{public}s", { LogArgument::publicText("one\ntwo\r\tthree\x01\x1b\x7f") },
            "v=one\\ntwo\\r\\tthree\\x01\\x1B\\x7F" },
        FormatCase { "utf8Kept", "v=%{public}s", { LogArgument::publicText("caf\xC3\xA9") }, "v=caf\xC3\xA9" },
        FormatCase { "notAPlaceholder", "rate 50%, total 7%", {}, "rate 50%, total 7%" },
        FormatCase { "unterminatedAnnotation", "x=%{public", { LogArgument::publicText("y") }, "x=%{public" }));

TEST_F(LogSinkTests, LoggerWritesRenderedEntriesToTheSharedSink)
{
    Logger logger("com.halvorn.savers", "lifecycle");
    logger.log(LogLevel::Error, "HVSaver failure detail=%{private}s action=%{public}s",
        { LogArgument::privateText("path"), LogArgument::publicText("retry") });
    logger.log(LogLevel::Debug, "HVSaver lifecycle");

    // The sink receives finished text: "path" has already become <private>, so a sink can't reveal
    // it.
    std::vector<LogEntry> expected {
        { "com.halvorn.savers", "lifecycle", LogLevel::Error, "HVSaver failure detail=<private> action=retry" },
        { "com.halvorn.savers", "lifecycle", LogLevel::Debug, "HVSaver lifecycle" },
    };
    EXPECT_EQ(capture->entries(), expected);
}

TEST_F(LogSinkTests, ResetPutsTheStandardErrorSinkBack)
{
    // TearDown resets once more after this, so resetting twice in a row has to work.
    LogSink::resetShared();
    EXPECT_NE(LogSink::shared(), capture);
    EXPECT_NE(dynamic_cast<StandardErrorLogSink*>(LogSink::shared().get()), nullptr);
}

TEST_F(LogSinkTests, EntriesFromManyThreadsAllArrive)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while earlier threads may still be
        // running.
        threads.emplace_back([t] {
            Logger logger("s", "c");
            for (int i = 0; i < 250; ++i)
                logger.log(LogLevel::Info, "t=%d i=%d", { LogArgument::integer(t), LogArgument::integer(i) });
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Four threads with 250 messages each make 1000. Only the total is checked, since the order
    // between threads varies from run to run.
    EXPECT_EQ(capture->entries().size(), 1000u);
}

TEST_F(LogSinkTests, TrustedTemplateFromBuildSettings)
{
    // The format is put together at run time and wrapped by LogFormat::trusted instead of being
    // passed as a literal. Being static, the string outlives the log call.
    static const std::string format = std::string("%{public}s by ") + "www.halvorn.example" + " event=startup";
    Logger("s", "c").log(LogLevel::Default, LogFormat::trusted(format), { LogArgument::publicText("hV Kissring") });
    // Stops the test here if the count is wrong, so that the index below stays in range.
    ASSERT_EQ(capture->entries().size(), 1u);
    EXPECT_EQ(capture->entries()[0].message, "hV Kissring by www.halvorn.example event=startup");
}

} // namespace LogTests
