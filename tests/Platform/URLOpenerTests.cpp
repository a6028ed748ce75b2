/*
 * Runs URLOpener with harmless system programs as its openers and checks which links it accepts
 * and which outcome it reports. The completion comes through the main run loop, so outcomeOf
 * starts an open and then turns that loop until the outcome is there. The fixture resets the main
 * loop before and after each test, because all tests share it.
 */
#include "Platform/Workspace/URLOpener.h"

#include "Platform/Foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace URLOpenerTests {

using namespace platform;

namespace {

// Turns the main loop until the completion has run (at most a few seconds).
std::optional<URLOpener::Outcome> outcomeOf(const URLOpener& opener, std::string_view url)
{
    std::optional<URLOpener::Outcome> outcome;
    opener.open(url, [&](URLOpener::Outcome o) { outcome = o; });
    // 500 turns of 0.01 seconds limit the wait to about five seconds. If no outcome comes, the
    // result is nullopt, which equals none of the expected outcomes.
    for (int turn = 0; turn < 500 && !outcome; ++turn)
        RunLoop::main().runUntil(RunLoop::main().now() + 0.01);
    return outcome;
}

class URLOpenerTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::resetMain(); }
    void TearDown() override { RunLoop::resetMain(); }
};

TEST_F(URLOpenerTest, RefusesAnythingButWebAndMailLinks)
{
    // The program would succeed: a refusal must come from the rule itself.
    const URLOpener opener({ "/bin/true", "/bin/true" });
    for (const char* url : { "", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/", "http://", "https:///path",
             "https://:443/", "mailto:", "https://example.org/a b", "https://example.org/\n", "-https://example.org",
             "--help", "data:text/html,hi", "xdg-open" }) {
        EXPECT_FALSE(URLOpener::isOpenable(url)) << url;
        EXPECT_EQ(outcomeOf(opener, url), URLOpener::Outcome::refused) << url;
    }
    // The 20 characters in front form an openable link, so only the total length of 5020 can be
    // the reason for refusal.
    EXPECT_FALSE(URLOpener::isOpenable("https://example.org/" + std::string(5000, 'a')));
    for (const char* url : { "https://www.halvorn.example", "HTTP://example.org:8080/x?y#z", "mailto:support@halvorn.example" })
        EXPECT_TRUE(URLOpener::isOpenable(url)) << url;
}

TEST_F(URLOpenerTest, ReportsTheChildsExit)
{
    // The first program gets web links, the second mail links. An exit status of 0 means opened,
    // any other means failed.
    EXPECT_EQ(outcomeOf(URLOpener({ "/bin/true", "/bin/false" }), "https://www.halvorn.example"), URLOpener::Outcome::opened);
    EXPECT_EQ(outcomeOf(URLOpener({ "/bin/true", "/bin/false" }), "mailto:support@halvorn.example"), URLOpener::Outcome::failed);
    EXPECT_EQ(outcomeOf(URLOpener({ "/bin/false", "/bin/true" }), "https://www.halvorn.example"), URLOpener::Outcome::failed);
    EXPECT_EQ(outcomeOf(URLOpener({ "/nonexistent/xdg-open", "" }), "https://www.halvorn.example"), URLOpener::Outcome::failedToStart);
}

TEST_F(URLOpenerTest, OutcomeArrivesOnlyOnTheMainLoop)
{
    // The shared flag lives as long as the completion does. The opener is a temporary, gone before
    // the loop turns, so a pending open must finish without it.
    auto called = std::make_shared<bool>(false);
    URLOpener({ "/bin/true", "/bin/true" }).open("https://www.halvorn.example", [called](URLOpener::Outcome) { *called = true; });
    EXPECT_FALSE(*called); // never inside open()
    for (int turn = 0; turn < 500 && !*called; ++turn)
        RunLoop::main().runUntil(RunLoop::main().now() + 0.01);
    EXPECT_TRUE(*called);
}

} // namespace

} // namespace URLOpenerTests
