/*
 * Checks how a set of controls and a reader become settings, and how those settings are saved.
 * Building an HVPreferences asks the reader for each control's key, converts and checks the
 * answer, and keeps numbers and texts in separate maps that lookups, setters and dictionary() then
 * work on. Limits are applied while building; later number setters skip them. The save tests write
 * the same small sample through plain and screen saver defaults, then make the store fail to see
 * what a registered receiver is told.
 */
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/InMemoryDefaultsStore.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "tests/Support/NonFinite.h"

namespace HVPreferencesTests {

using namespace hv;
using namespace hv::test;
using platform::Value;
using Kind = HVControl::Kind;

namespace {

// A reader that answers one key with one value.
HVPreferences::Reader storing(std::optional<Value> value)
{
    // The value is captured by copy because the reader outlives this function's parameter. The key
    // is ignored, so with several controls each would get the same answer.
    return [value](const std::string&) { return value; };
}

const HVPreferences::Reader nothingStored = [](const std::string&) -> std::optional<Value> { return std::nullopt; };

// Sends one stored value through the whole construction and looks it up under the control's own
// key, so a result shows conversion, range check and fallback together.
std::int64_t readBack(const HVControl& control, std::optional<Value> stored)
{
    return HVPreferences({ control }, storing(std::move(stored)))[control.key];
}

using hv::test::inf;
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();

} // namespace

TEST(HVPreferences, NumericControlsValidateEveryStoredValue)
{
    // The initial 50 differs from both limits, so a result of 50 means the stored value was
    // refused, while 1 or 100 means it was clamped.
    const HVControl oneToHundred("Rate", "Rate", Kind::integer(1, 100), 50);
    const HVControl signedRange("Drift", "Drift", Kind::integer(-100, 100), 50);
    // No int64 lies outside this range, so a 50 here can only come from a failed conversion, not
    // from clamping.
    const HVControl wholeRange("Wide", "Wide", Kind::integer(int64Min, int64Max), 50);
    // The last argument makes a stored zero count as nothing stored, even though 0 lies inside the
    // range.
    const HVControl zeroMissing("Count", "Count", Kind::integer(0, 100), 30, {}, true);
    const HVControl switchOnOff("Sound", "Sound", Kind::toggle(0, 1), 0);
    // The value 1 lies between the two toggle values but is neither, which shows that a toggle
    // matches exactly and does not clamp.
    const HVControl switchZeroTwo("Mode", "Mode", Kind::toggle(0, 2), 2);
    // The last argument is the offset of the first label: a, b and c stand for 1, 2 and 3, and
    // stored numbers are clamped to that span.
    const HVControl threeChoices("Style", "Style", Kind::choice({ "a", "b", "c" }), 2, {}, false, 1);
    // Three labels from int64Max - 1 would end at int64Max + 1, which overflows. The span has to
    // stop at int64Max, leaving two usable values.
    const HVControl choicesAtTheTop("Top", "Top", Kind::choice({ "a", "b", "c" }), 0, {}, false, int64Max - 1);

    struct Case {
        const char* what;
        // Held by reference, so the controls above must outlive the table.
        const HVControl& control;
        std::optional<Value> stored;
        std::int64_t expected;
    };
    // Conversion comes before the range check: infinity falls back to 50 and is not clamped to
    // 100, and 0.4 becomes 0 first and only then counts as missing, giving 30. The 2^63 row guards
    // a rounding trap: int64Max turned into a double becomes 2^63, so a test for "not greater than
    // the maximum" would let it through. -2^63 is exact and must be accepted.
    const Case cases[] = {
        { "nothing stored", oneToHundred, std::nullopt, 50 },
        { "above the range", oneToHundred, Value(250), 100 },
        { "below the range", oneToHundred, Value(-5), 1 },
        { "fraction dropped", signedRange, Value(7.9), 7 },
        { "negative fraction toward zero", signedRange, Value(-7.9), -7 },
        { "infinity", signedRange, Value(inf), 50 },
        { "minus infinity", signedRange, Value(-inf), 50 },
        { "not a number", signedRange, Value(std::nan("")), 50 },
        { "1e300", wholeRange, Value(1e300), 50 },
        { "-1e300", wholeRange, Value(-1e300), 50 },
        { "9.3e18 is past int64", wholeRange, Value(9.3e18), 50 },
        { "2^63 is past int64", wholeRange, Value(0x1p63), 50 },
        { "-2^63 is int64's least", wholeRange, Value(-0x1p63), int64Min },
        { "9.2e18 fits", wholeRange, Value(9.2e18), 9200000000000000000 },
        { "unsigned past int64", wholeRange, Value(static_cast<unsigned long long>(int64Max) + 1), 50 },
        { "unsigned in range", oneToHundred, Value(5u), 5 },
        { "decimal text", oneToHundred, Value("42"), 42 },
        { "text with a plus", oneToHundred, Value("+42"), 42 },
        { "negative text", signedRange, Value("-42"), -42 },
        { "text with a leading space", oneToHundred, Value(" 42"), 50 },
        { "text with a trailing space", oneToHundred, Value("42 "), 50 },
        { "text with a fraction", oneToHundred, Value("4.2"), 50 },
        { "text of letters", oneToHundred, Value("many"), 50 },
        { "empty text", oneToHundred, Value(""), 50 },
        { "a sign alone", oneToHundred, Value("+"), 50 },
        { "two signs", signedRange, Value("+-4"), 50 },
        { "text past int64", wholeRange, Value("9223372036854775808"), 50 },
        { "int64's greatest as text", wholeRange, Value("9223372036854775807"), int64Max },
        { "data", oneToHundred, Value(Value::Data { 1, 2 }), 50 },
        { "array", oneToHundred, Value(Value::Array { 42 }), 50 },
        { "zero with zeroIsMissing", zeroMissing, Value(0), 30 },
        { "text zero with zeroIsMissing", zeroMissing, Value("0"), 30 },
        { "fraction dropping to zero with zeroIsMissing", zeroMissing, Value(0.4), 30 },
        { "zero without zeroIsMissing", oneToHundred, Value(0), 1 },
        { "Boolean true for a toggle", switchOnOff, Value(true), 1 },
        { "Boolean false for a toggle", switchOnOff, Value(false), 0 },
        { "neither toggle value", switchOnOff, Value(2), 0 },
        { "toggle 0/2 stored 1", switchZeroTwo, Value(1), 2 },
        { "toggle 0/2 stored 2", switchZeroTwo, Value(2), 2 },
        { "choice below its offset", threeChoices, Value(0), 1 },
        { "choice first", threeChoices, Value(1), 1 },
        { "choice last", threeChoices, Value(3), 3 },
        { "choice past its labels", threeChoices, Value(9), 3 },
        { "labels running past int64", choicesAtTheTop, Value(5), int64Max - 1 },
        { "last value of int64 as a choice", choicesAtTheTop, Value(int64Max), int64Max },
    };
    for (const auto& c : cases)
        EXPECT_EQ(readBack(c.control, c.stored), c.expected) << c.what;
}

TEST(HVPreferences, InitialValuesAreClampedButAToggleKeepsItsOwn)
{
    // With nothing stored, 99 is cut to 10 and -4 is raised to the choice offset 3, but the
    // toggle's 5 survives although it is neither 0 nor 1.
    HVPreferences defaults({ HVControl("A", "A", Kind::integer(1, 10), 99), HVControl("B", "B", Kind::toggle(0, 1), 5),
                               HVControl("C", "C", Kind::choice({ "x", "y" }), -4, {}, false, 3) },
        nothingStored);
    EXPECT_EQ(defaults["A"], 10);
    EXPECT_EQ(defaults["B"], 5);
    EXPECT_EQ(defaults["C"], 3);
    EXPECT_EQ(HVPreferences({ HVSoundVolume::control() }, nothingStored)[HVSoundVolume::key], 70);
}

// Length is counted in whole characters, not bytes: the accented text has 200 characters in 600
// bytes and keeps 128 of them, which is 384 bytes. A cut by bytes could split a character.
TEST(HVPreferences, TextControlsKeepTextsUpTo128Characters)
{
    const HVControl caption("Caption", "Caption", Kind::text(), 0, "hello");
    std::string accented;
    for (int i = 0; i < 200; ++i)
        accented += "e\xCC\x81"; // e and a combining acute: one character, three bytes

    struct Case {
        const char* what;
        std::optional<Value> stored;
        std::string expected;
    };
    // A stored number is not turned into text and falls back to the initial value, while an empty
    // text is a real value and replaces "hello".
    const Case cases[] = {
        { "nothing stored", std::nullopt, "hello" },
        { "a number", Value(42), "hello" },
        { "empty text", Value(""), "" },
        { "200 letters", Value(std::string(200, 'x')), std::string(128, 'x') },
        { "200 combined characters", Value(accented), accented.substr(0, 128 * 3) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVPreferences({ caption }, storing(c.stored)).text("Caption"), c.expected) << c.what;

    // The initial text goes through the same cut as a stored one.
    HVPreferences longInitial({ HVControl("T", "T", Kind::text(), 0, std::string(300, 'y')) }, nothingStored);
    EXPECT_EQ(longInitial.text("T"), std::string(128, 'y'));
}

TEST(HVPreferences, KindsKeepTheirOwnMapsAndTheLaterDuplicateDecides)
{
    std::vector<std::string> asked;
    HVPreferences prefs({ HVControl("N", "N", Kind::integer(0, 9), 5), HVControl("T", "T", Kind::text(), 0, "a"),
                            HVControl("D", "D", Kind::integer(0, 9), 1), HVControl("D", "D", Kind::integer(0, 9), 8) },
        [&](const std::string& key) -> std::optional<Value> {
            asked.push_back(key);
            return std::nullopt;
        });
    // The reader is asked in control order, once per control, so the duplicate key is asked for
    // twice.
    EXPECT_EQ(asked, (std::vector<std::string> { "N", "T", "D", "D" }));
    // Asking for the wrong kind, or for an unknown key, gives an empty text or 0 and no error.
    EXPECT_EQ(prefs.text("N"), "");
    EXPECT_EQ(prefs["T"], 0);
    EXPECT_EQ(prefs["nowhere"], 0);
    EXPECT_EQ(prefs["D"], 8);
    EXPECT_EQ(prefs.dictionary(), (Value::Dictionary { { "D", 8 }, { "N", 5 }, { "T", "a" } }));
}

TEST(HVPreferences, SettersStoreUncheckedNumbersAndCutTexts)
{
    HVPreferences prefs({ HVControl("N", "N", Kind::integer(0, 9), 5) }, nothingStored);
    // The control's range 0 to 9 is not applied here, and the next line adds a key that has no
    // control at all.
    prefs.set("N", 500);
    prefs.set("Other", -1);
    // The text comes first and the key second. This puts "N" in the text map as well, beside its
    // number.
    prefs.setText(std::string(130, 'z'), "N");
    EXPECT_EQ(prefs["N"], 500);
    EXPECT_EQ(prefs["Other"], -1);
    EXPECT_EQ(prefs.text("N"), std::string(128, 'z'));
    // A key in both maps keeps its number.
    EXPECT_EQ(prefs.dictionary().at("N"), Value(500));
}

namespace {

HVPreferences sampleSettings()
{
    return HVPreferences({ HVControl("SampleRate", "Rate", Kind::integer(1, 60), 30), HVControl("SampleWord", "Word", Kind::text(), 0, "hi") },
        nothingStored);
}

} // namespace

TEST(HVPreferencesSave, PlainDefaultsAreWrittenButNeverSynchronized)
{
    // The extra key shows that saving adds to what is stored and does not replace it.
    auto store = std::make_shared<platform::InMemoryDefaultsStore>(Value::Dictionary { { "Untouched", 1 } });
    platform::UserDefaults defaults(store);
    sampleSettings().save(defaults);
    EXPECT_EQ(defaults.objectForKey("SampleRate"), Value(30));
    EXPECT_EQ(defaults.objectForKey("SampleWord"), Value("hi"));
    EXPECT_EQ(defaults.objectForKey("Untouched"), Value(1));
    // The values above are readable through the defaults object although the store was never asked
    // to save.
    EXPECT_EQ(store->saveCount(), 0);
}

TEST(HVPreferencesSave, ScreenSaverDefaultsAreSynchronizedOnceAfterEveryWrite)
{
    auto store = std::make_shared<platform::InMemoryDefaultsStore>();
    platform::ScreenSaverDefaults defaults("com.test.save", store);
    sampleSettings().save(defaults);
    EXPECT_EQ(store->saveCount(), 1);
    // A single save that already holds both values proves the synchronize came after the last
    // write.
    EXPECT_EQ(store->savedValues(), (Value::Dictionary { { "SampleRate", 30 }, { "SampleWord", "hi" } }));
}

TEST(HVPreferencesSave, AFailedSynchronizeIsReportedForTheSaver)
{
    // The registry is shared by the whole process, so it is emptied before and after to keep
    // receivers from leaking between tests.
    HVSaverDiagnosticRouter::resetRegistryForTesting();
    TemporaryDirectory directory;
    // Identifier and version together form the "com.test.save:2" used in the registration below,
    // so the two must be changed together.
    auto bundle = SaverBundleFixture { "Save.saver", plistString("CFBundleIdentifier", "com.test.save") + plistString("CFBundleVersion", "2"), {} }
                      .write(directory.path());
    auto receiver = std::make_shared<RecordingReceiver>();
    registerThroughRuntime(registration(1, "com.test.save:2", Value(platform::ObjectRef(receiver))));

    auto store = std::make_shared<platform::InMemoryDefaultsStore>();
    store->setFailsSaving(true);
    platform::ScreenSaverDefaults defaults("com.test.save", store);
    sampleSettings().save(defaults, bundle);

    // This must stop the test on a mismatch, because the next line indexes the first event.
    ASSERT_EQ(receiver->events.size(), 1u);
    const auto& event = receiver->events[0];
    EXPECT_EQ(*event.find("event"), Value("failure"));
    EXPECT_EQ(*event.find("category"), Value("resources"));
    EXPECT_EQ(*event.find("reason"), Value("settingsSaveFailed"));
    EXPECT_EQ(*event.find("resource"), Value("com.test.save"));
    EXPECT_EQ(*event.find("action"), Value("keep-unsaved-settings"));
    // The system's own word on it: the store's domain, code and reason.
    EXPECT_EQ(*event.find("domain"), Value(platform::posixErrorDomain));
    EXPECT_EQ(*event.find("code"), Value(5));
    EXPECT_EQ(*event.find("detail"), Value("Saving to the in-memory defaults store was set to fail."));

    // The values stay in the defaults object for a later synchronize.
    EXPECT_EQ(defaults.objectForKey("SampleRate"), Value(30));
    // Once the store works again, the same save must report nothing. The events are cleared first
    // so that an empty list speaks for the second save alone.
    store->setFailsSaving(false);
    receiver->events.clear();
    sampleSettings().save(defaults, bundle);
    EXPECT_TRUE(receiver->events.empty());
    HVSaverDiagnosticRouter::resetRegistryForTesting();
}

} // namespace HVPreferencesTests
