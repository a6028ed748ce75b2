// The desktop's settings read through GIO's memory back end with a schema
// folder of the tests' own. GIO reads the environment once per process, so
// this suite is a program of its own that sets it before anything else.
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/DesktopSettings.h"
#include "tests/Platform/ScopedEnvironment.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

using namespace platform;

namespace {

// Writes the desktop's keys as another program on the desktop would.
class DesktopKeys {
public:
    // g_settings_new ends the process when a schema is not installed, so main must have set the
    // schema folder before the first fixture is built. The memory back end is shared by the whole
    // process: resetting the three keys puts them back to the schema's defaults whatever the test
    // before wrote. The pump then works off the change signals of those resets, before a test
    // starts counting changes.
    DesktopKeys()
        : m_interface(g_settings_new("org.gnome.desktop.interface"))
        , m_accessibility(g_settings_new("org.gnome.desktop.a11y.interface"))
    {
        g_settings_reset(m_interface, "color-scheme");
        g_settings_reset(m_interface, "enable-animations");
        g_settings_reset(m_accessibility, "high-contrast");
        DesktopSettings::pump();
    }
    // The keys are reset while the objects are still held and the pump runs before they are
    // released, so the next test starts from defaults without signals left over from this one.
    ~DesktopKeys()
    {
        g_settings_reset(m_interface, "color-scheme");
        g_settings_reset(m_interface, "enable-animations");
        g_settings_reset(m_accessibility, "high-contrast");
        DesktopSettings::pump();
        g_object_unref(m_interface);
        g_object_unref(m_accessibility);
    }
    // These setters only write. Listeners hear of it once DesktopSettings::pump or the main run
    // loop has had a turn.
    void setColorScheme(const char* value) { g_settings_set_string(m_interface, "color-scheme", value); }
    // The key says animations are on, the settings under test report the reverse: false here reads
    // as reduceMotion() true.
    void setAnimations(bool on) { g_settings_set_boolean(m_interface, "enable-animations", on); }
    void setHighContrast(bool on) { g_settings_set_boolean(m_accessibility, "high-contrast", on); }

private:
    // Each pointer owns the one reference that g_settings_new returned, and the destructor gives
    // it back.
    GSettings* m_interface;
    GSettings* m_accessibility;
};

// The overrides are static and outlive a test, so they are cleared on both sides of it. The keys
// member is built before SetUp and destroyed after TearDown, so the desktop's values are already
// at their defaults when a test body begins.
class DesktopSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { AccessibilityDisplayOptions::resetOverrides(); }
    void TearDown() override { AccessibilityDisplayOptions::resetOverrides(); }
    DesktopKeys keys;
};

TEST_F(DesktopSettingsTest, ReadsTheDesktopKeysAndHearsTheirChanges)
{
    // Counted by the callback, which holds a reference to this local. It is declared before the
    // settings so that it outlives them.
    int changes = 0;
    DesktopSettings settings(DesktopSettings::Schemas {}, [&] { ++changes; });
    EXPECT_EQ(settings.colorScheme(), ColorScheme::light);
    EXPECT_FALSE(settings.increaseContrast());
    EXPECT_FALSE(settings.reduceMotion());

    keys.setColorScheme("prefer-dark");
    keys.setHighContrast(true);
    keys.setAnimations(false);
    DesktopSettings::pump();
    // Three keys were written, so at least three calls are due. The bound is a lower one because
    // the number of calls per write is not part of the promise.
    EXPECT_GE(changes, 3);
    EXPECT_EQ(settings.colorScheme(), ColorScheme::dark);
    EXPECT_TRUE(settings.increaseContrast());
    EXPECT_TRUE(settings.reduceMotion());

    // No pump follows this write: the getter must give the new value at once, not only after the
    // change signal has been delivered.
    keys.setColorScheme("prefer-light");
    EXPECT_EQ(settings.colorScheme(), ColorScheme::light);
}

TEST_F(DesktopSettingsTest, MissingSchemasAndKeysOfOtherTypesReadAsPlainValues)
{
    // The real keys are moved off their defaults first. Were one of the objects below to fall back
    // to the desktop's own schemas, it would read dark and reduced motion, and the expectations
    // would fail.
    keys.setColorScheme("prefer-dark");
    keys.setAnimations(false);
    // Opening an unknown schema with g_settings_new would end the process, so reaching the
    // expectations already shows that the lookup comes before the opening.
    DesktopSettings missing({ "org.halvorn.test.missing", "org.halvorn.test.missing.a11y" });
    EXPECT_EQ(missing.colorScheme(), ColorScheme::light);
    EXPECT_FALSE(missing.increaseContrast());
    EXPECT_FALSE(missing.reduceMotion());
    DesktopSettings otherTypes({ "org.halvorn.test.othertypes", "org.halvorn.test.othertypes" });
    EXPECT_EQ(otherTypes.colorScheme(), ColorScheme::light);
    EXPECT_FALSE(otherTypes.increaseContrast());
    EXPECT_FALSE(otherTypes.reduceMotion());
    // A relocatable schema has no path of its own, and GIO also ends the process when one is
    // opened without a path. It must read as plain values, like a missing one.
    DesktopSettings relocatable({ "org.halvorn.test.relocatable", "org.halvorn.test.relocatable" });
    EXPECT_FALSE(relocatable.reduceMotion());
}

// The order of precedence is override, then environment, then desktop. Each step sets a value
// opposite to the one below it, so an answer can come from one source only.
TEST_F(DesktopSettingsTest, EnvironmentOverridesTheDesktop)
{
    keys.setColorScheme("prefer-dark");
    keys.setHighContrast(true);
    keys.setAnimations(false);
    EXPECT_EQ(AccessibilityDisplayOptions::colorScheme(), ColorScheme::dark);
    EXPECT_TRUE(AccessibilityDisplayOptions::increaseContrast());
    EXPECT_TRUE(AccessibilityDisplayOptions::reduceMotion());
    EXPECT_FALSE(AccessibilityDisplayOptions::reduceTransparency());
    {
        // Both "no" and "0" count as off and "1" as on. The variables last until the end of this
        // block, so the next one starts without them.
        ScopedEnvironment scheme("HV_COLOR_SCHEME", "light");
        ScopedEnvironment contrast("HV_INCREASE_CONTRAST", "no");
        ScopedEnvironment motion("HV_REDUCE_MOTION", "0");
        ScopedEnvironment transparency("HV_REDUCE_TRANSPARENCY", "1");
        EXPECT_EQ(AccessibilityDisplayOptions::colorScheme(), ColorScheme::light);
        EXPECT_FALSE(AccessibilityDisplayOptions::increaseContrast());
        EXPECT_FALSE(AccessibilityDisplayOptions::reduceMotion());
        EXPECT_TRUE(AccessibilityDisplayOptions::reduceTransparency());
        // A test's override comes before the environment.
        AccessibilityDisplayOptions::setReduceMotionOverride(true);
        EXPECT_TRUE(AccessibilityDisplayOptions::reduceMotion());
    }
    {
        // A value that says neither on nor off leaves the desktop's.
        ScopedEnvironment motion("HV_REDUCE_MOTION", "maybe");
        ScopedEnvironment scheme("HV_COLOR_SCHEME", "sepia");
        // The override from the block above is still in force and is true, the same as the
        // desktop's answer. Without clearing it the next expectation would hold even if "maybe"
        // were read as off.
        AccessibilityDisplayOptions::setReduceMotionOverride(std::nullopt);
        EXPECT_TRUE(AccessibilityDisplayOptions::reduceMotion());
        EXPECT_EQ(AccessibilityDisplayOptions::colorScheme(), ColorScheme::dark);
    }
}

TEST_F(DesktopSettingsTest, ChangesReachTheWorkspaceCentreThroughTheMainRunLoop)
{
    (void)AccessibilityDisplayOptions::reduceMotion(); // opens the shared settings
    auto& center = NotificationCenter::workspaceCenter();
    int posted = 0;
    // The observer is in place before the key is written, so the first post cannot be missed. The
    // observation ends with the test, before the counter it refers to goes away.
    ScopedObservation observation(center, center.addObserver(AccessibilityDisplayOptions::didChangeNotification, nullptr, [&](const Notification&) { ++posted; }));
    keys.setAnimations(false);
    // The change may take several turns to arrive. The loop stops at the first post and gives up
    // after 100 turns with 20 ms between them, about 2 seconds.
    for (int turn = 0; turn < 100 && posted == 0; ++turn) {
        RunLoop::main().perform([] { });
        RunLoop::main().runOnce();
        if (posted == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GT(posted, 0);
    EXPECT_TRUE(AccessibilityDisplayOptions::reduceMotion());
}

TEST_F(DesktopSettingsTest, TheSettingsLibrariesOwnChatterGoesToOurDebugLogAndNothingElseDoes)
{
    auto capture = std::make_shared<CaptureLogSink>();
    LogSink::setShared(capture);
    DesktopSettings settings(DesktopSettings::Schemas {});
    const struct {
        const char* domain;
        GLogLevelFlags level;
        bool structured;
        bool inOurLog; // else on standard error, as GLib writes it
    } cases[] {
        // The back end that cannot write its cache folder, on every read.
        { "dconf", G_LOG_LEVEL_CRITICAL, false, true },
        { "dconf", G_LOG_LEVEL_WARNING, false, true },
        // GIO saying which back end it fell back to.
        { "GLib-GIO", G_LOG_LEVEL_MESSAGE, true, true },
        { "GLib-GIO", G_LOG_LEVEL_WARNING, true, true },
        // A wrong call into GIO is a fault of ours: it shows.
        { "GLib-GIO", G_LOG_LEVEL_CRITICAL, true, false },
        // Libraries the settings do not open keep GLib's own writer.
        { "Pango", G_LOG_LEVEL_WARNING, false, false },
        { "GLib-GObject", G_LOG_LEVEL_CRITICAL, false, false },
    };
    int index = 0;
    for (const auto& entry : cases) {
        // Each case has its own text, "library message 0" to "library message 6", so output of one
        // case cannot be taken for that of another.
        const std::string marker = "library message " + std::to_string(index++);
        capture->clear();
        ::testing::internal::CaptureStderr();
        if (entry.structured)
            g_log_structured(entry.domain, entry.level, "MESSAGE", "%s", marker.c_str());
        else
            g_log(entry.domain, entry.level, "%s", marker.c_str());
        const std::string standardError = ::testing::internal::GetCapturedStderr();
        const auto entries = capture->entries();
        // Both sides are truth values: the marker must be absent from standard error exactly when
        // it belongs in our log. A message written to both places fails here, and so does one that
        // was expected on standard error and got lost.
        EXPECT_EQ(standardError.find(marker) == std::string::npos, entry.inOurLog) << entry.domain << ": " << standardError;
        if (entry.inOurLog) {
            ASSERT_EQ(entries.size(), 1u) << entry.domain;
            // The whole entry is compared: GLib's domain becomes the category, and the level is
            // Debug whatever GLib's was, so a critical message from dconf also arrives as Debug.
            EXPECT_EQ(entries[0], (LogEntry { "org.gtk.GLib", entry.domain, LogLevel::Debug, marker }));
        } else {
            EXPECT_TRUE(entries.empty()) << entry.domain;
        }
    }
    // Our own lines are untouched.
    capture->clear();
    Logger("com.halvorn.test", "settings").log(LogLevel::Error, "still ours");
    EXPECT_EQ(capture->entries(), (std::vector<LogEntry> { { "com.halvorn.test", "settings", LogLevel::Error, "still ours" } }));
    LogSink::resetShared();
}

} // namespace

// The last argument 1 replaces values the caller's environment already has. With the data folders
// pointing nowhere, the schemas installed on the machine stay out of reach and the results do not
// depend on its desktop.
int main(int argc, char** argv)
{
    // Before GIO reads them: the memory back end and our schemas only.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("GSETTINGS_SCHEMA_DIR", HV_TEST_SCHEMA_DIR, 1);
    ::setenv("XDG_DATA_DIRS", "/nonexistent", 1);
    ::setenv("XDG_DATA_HOME", "/nonexistent", 1);
    // The environment comes before the desktop's keys, so a variable left in the developer's shell
    // would change results: HV_REDUCE_TRANSPARENCY=1 would break the test that first expects
    // false.
    for (const char* name : { "HV_COLOR_SCHEME", "HV_INCREASE_CONTRAST", "HV_REDUCE_MOTION", "HV_REDUCE_TRANSPARENCY" })
        ::unsetenv(name);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
