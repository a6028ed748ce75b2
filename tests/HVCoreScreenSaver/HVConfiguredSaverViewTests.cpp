/*
 * Tests the saver view that draws with an effect built from a list of controls, from stored
 * settings through the options form to sound and runtime probes. The fixture keeps the settings in
 * memory and gives the view a factory, which is called twice: first for the live renderer that
 * reads the settings, then for the capture renderer that stays at the defaults. Form edits reach
 * the settings and the live renderer through the view, and so do advancing frames the audio
 * controller. The fixture also holds the renderers, settings and fake player, so tests script and
 * read them directly.
 */
#include "HVCoreScreenSaver/Sound/HVAudioController.h"
#include "HVCoreScreenSaver/Runtime/HVConfiguredSaverView.h"
#include "HVCoreScreenSaver/Options/HVEffectOptions.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/UITestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/HVCoreScreenSaver/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace HVConfiguredSaverViewTests {

using namespace hv;
using platform::Rect;
using platform::Value;
using Kind = HVControl::Kind;

namespace {

const std::string testRateKey = "TestFrameRate";

// The offset is added to the index when a choice is stored: TestShape starts at 0 with offset -1,
// so its item is index 1, B; TestLevel starts at 2 with offset 1, so its item is index 1, High. A
// toggle lists its off value first, so TestSparkle starts off and TestSign starts on, both at 1.
std::vector<HVControl> fullControls()
{
    return {
        { testRateKey, "Frames per second", Kind::integer(1, 60), 30 },
        { "TestSparkle", "Sparkle", Kind::toggle(1, 2), 1 },
        { "TestSign", "Sign", Kind::toggle(-1, 1), 1 },
        { "TestShape", "Shape", Kind::choice({ "A", "B", "C" }), 0, {}, false, -1 },
        { "TestLevel", "Level", Kind::choice({ "Low", "High" }), 2, {}, false, 1 },
        { "TestMessage", "Message", Kind::text(), 0, "Hello" },
        HVSoundVolume::control(),
    };
}

// A renderer that answers the sound questions from a script.
class ScriptedEffect : public HVEffectRenderer {
public:
    ScriptedEffect(std::vector<HVControl> controls, const HVPreferences::Reader& read)
        : HVEffectRenderer(std::move(controls), testRateKey, read)
    {
    }
    void prepareForCapture() override { ++captures; }
    void reset() override { ++resets; }
    std::vector<std::string> soundNames() const override { return names; }
    bool soundEnabled() const override { return enabled; }
    std::vector<std::string> sounds(Rect, const HVFrame&) override { return events; }

    int captures = 0;
    int resets = 0;
    bool enabled = true;
    std::vector<std::string> names;
    std::vector<std::string> events;
};

class FakePlayer : public HVSoundPlayer {
public:
    bool isPlaying() const override { return playing; }
    bool loops() const override { return false; }
    void setLoops(bool) override { }
    float volume() const override { return gain; }
    void setVolume(float volume) override { gain = volume; }
    bool play() override { return playing = true; }
    void stop() override { playing = false; }
    bool playing = false;
    float gain = 1;
};

// Scrolls the form so that a person can reach the input of the key.
void reveal(HVEffectOptions& form, const std::string& key)
{
    // An unknown key throws from at. Call this before driving an input further down the form.
    form.scrollView().scrollToPoint({ 0, form.inputs().at(key)->frame().minY() });
}

class ConfiguredSaverViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::SaverBundleFixture fixture;
        fixture.infoPlistDictBody = test::plistString("CFBundleIdentifier", "com.halvorn.test.configured");
        context = HVSaverContext::make(fixture.write(directory.path()));
        ASSERT_TRUE(context);
        // Three keys are stored and the other four are absent, so the live renderer reads 12,
        // "Stored" and 40 here and the control's initial value elsewhere. These differ from the
        // initial 30, "Hello" and 70, which shows where a value came from.
        defaults = platform::ScreenSaverDefaults::makeInMemory(context->preferenceDomain(),
            { { testRateKey, Value(12) }, { "TestMessage", Value("Stored") }, { HVSoundVolume::key, Value(40) } });
        chime = std::make_shared<FakePlayer>();
        audio = std::make_shared<HVAudioController>(nullptr, [this](const std::string& name) -> std::shared_ptr<HVSoundPlayer> {
            return name == "Chime.wav" ? chime : nullptr;
        });
    }

    std::shared_ptr<HVConfiguredSaverView> makeView(bool isPreview = false, std::vector<HVControl> controls = fullControls())
    {
        // The factory holds the controls by reference, and they die when this method returns, so
        // the view may call it only during make. Each renderer is noted in made in the order of
        // the calls.
        return HVConfiguredSaverView::make(Rect { 0, 0, 320, 200 }, isPreview, *context, defaults, audio,
            [&](const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read) {
                EXPECT_EQ(bundle, context->bundle());
                auto effect = std::make_shared<ScriptedEffect>(controls, read);
                made.push_back(effect);
                return effect;
            });
    }

    // The live renderer is the first one built, so made must start with the renderers of the view
    // under test; at throws when there are none.
    ScriptedEffect& live() { return *made.at(0); }

    test::TemporaryDirectory directory;
    std::optional<HVSaverContext> context;
    std::shared_ptr<platform::ScreenSaverDefaults> defaults;
    std::shared_ptr<FakePlayer> chime;
    std::shared_ptr<HVAudioController> audio;
    std::vector<std::shared_ptr<ScriptedEffect>> made;
};

} // namespace

TEST_F(ConfiguredSaverViewTest, TheLiveRendererReadsTheDefaultsAndTheCaptureRendererReadsNothing)
{
    auto view = makeView();
    ASSERT_TRUE(view);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(view->effect(), made[0]);
    EXPECT_EQ(view->renderer(), made[0]);
    EXPECT_EQ(view->captureRenderer(), made[1]);
    // Both renderers have the same controls but different readers: the live one gets the stored
    // 12, the capture one the initial 30, so a person's settings do not change a captured frame.
    EXPECT_EQ(made[0]->framesPerSecond(), 12);
    EXPECT_EQ(made[0]->preferences().text("TestMessage"), "Stored");
    EXPECT_EQ(made[1]->framesPerSecond(), 30);
    EXPECT_EQ(made[1]->preferences().text("TestMessage"), "Hello");
    EXPECT_EQ(made[0]->captures, 0);
    EXPECT_EQ(made[1]->captures, 1);
    EXPECT_EQ(view->animationTimeInterval(), 1.0 / 12);
    EXPECT_TRUE(view->supportsDefaultOptions());
}

TEST_F(ConfiguredSaverViewTest, AFactoryThatGivesNothingMakesNoView)
{
    struct Case {
        int failingCall;
        int expectedCalls;
    };
    // A null from the first call ends the making before a second call; a null from the second
    // leaves no view even though a live renderer was already built.
    for (const auto& c : { Case { 1, 1 }, Case { 2, 2 } }) {
        SCOPED_TRACE(c.failingCall);
        int calls = 0;
        auto view = HVConfiguredSaverView::make(Rect { 0, 0, 10, 10 }, false, *context, defaults, audio,
            [&](const auto&, const HVPreferences::Reader& read) -> std::shared_ptr<HVEffectRenderer> {
                if (++calls == c.failingCall)
                    return nullptr;
                return std::make_shared<ScriptedEffect>(fullControls(), read);
            });
        EXPECT_FALSE(view);
        EXPECT_EQ(calls, c.expectedCalls);
    }
}

TEST_F(ConfiguredSaverViewTest, ApplyingOptionsReadsEveryInputBackAndSavesEveryKey)
{
    auto view = makeView();
    auto form = std::dynamic_pointer_cast<HVEffectOptions>(view->makeOptionsContent());
    ASSERT_TRUE(form);
    platform::UITestDriver driver(*form);
    ASSERT_TRUE(driver.dragSlider(testRateKey, 45)) << driver.lastError();
    ASSERT_TRUE(driver.toggle("TestSparkle")) << driver.lastError(); // off 1 → on: stores 2
    reveal(*form, "TestSign");
    ASSERT_TRUE(driver.toggle("TestSign")) << driver.lastError(); // on 1 → off: stores -1
    reveal(*form, "TestShape");
    ASSERT_TRUE(driver.selectPopUpItem("TestShape", 2)) << driver.lastError(); // third item, offset -1
    reveal(*form, "TestLevel");
    ASSERT_TRUE(driver.selectPopUpItem("TestLevel", 0)) << driver.lastError(); // first item, offset 1
    auto* field = driver.find<platform::TextField>("TestMessage");
    ASSERT_TRUE(field);
    // Longer than a text setting may be: the 200 characters are cut to 128 on the way to the
    // settings.
    field->setStringValue(std::string(200, 'x'));
    const int resetsBefore = live().resets;

    view->applyOptions();

    // Item 2 with offset -1 is stored as 1, and item 0 with offset 1 as 1 too, so these rows fail
    // if the offset is left out or its sign is turned. The volume was not touched in the form and
    // is saved all the same.
    const Value::Dictionary expected {
        { testRateKey, Value(45) },
        { "TestSparkle", Value(2) },
        { "TestSign", Value(-1) },
        { "TestShape", Value(1) },
        { "TestLevel", Value(1) },
        { "TestMessage", Value(std::string(128, 'x')) },
        { HVSoundVolume::key, Value(40) },
    };
    EXPECT_EQ(defaults->dictionaryRepresentation(), expected);
    EXPECT_EQ(view->hvSaverSettingsV1(), expected);
    EXPECT_EQ(live().resets, resetsBefore + 1);
    EXPECT_EQ(live().framesPerSecond(), 45);
    EXPECT_EQ(made[1]->framesPerSecond(), 30) << "the capture renderer keeps its defaults";
}

TEST_F(ConfiguredSaverViewTest, WithoutAnOpenFormApplyingChangesNothing)
{
    auto view = makeView();
    live().events = { "Chime.wav" };
    view->animationDidAdvance(HVFrame { 1, 12, 42 });
    ASSERT_TRUE(chime->playing);
    const auto stored = defaults->dictionaryRepresentation();
    const int resets = live().resets;

    // Applied once before a form was made and, below, once after it was closed; in both cases
    // there is no input to read back.
    view->applyOptions();
    view->makeOptionsContent();
    view->closeOptions();
    view->applyOptions();

    EXPECT_EQ(defaults->dictionaryRepresentation(), stored);
    EXPECT_EQ(live().resets, resets);
    EXPECT_TRUE(chime->playing) << "sounds go on when there is nothing to apply";

    // The returned form is thrown away, yet applying still works, so the view keeps the open form
    // itself.
    view->makeOptionsContent();
    view->applyOptions();
    EXPECT_FALSE(chime->playing);
}

TEST_F(ConfiguredSaverViewTest, RevertToDefaultsWritesEveryDefaultExplicitly)
{
    auto view = makeView();
    auto form = std::dynamic_pointer_cast<HVEffectOptions>(view->makeDefaultOptionsContent());
    ASSERT_TRUE(form);
    EXPECT_EQ(dynamic_cast<platform::TextField&>(*form->inputs().at("TestMessage")).stringValue(), "Hello");
    EXPECT_EQ(live().framesPerSecond(), 12) << "the live renderer changes only when the defaults are applied";

    view->applyOptions();

    // Four of these keys were not stored before, and they are written even though they equal what
    // a missing key would give. The volume goes from 40 back to its initial 70.
    const Value::Dictionary expected {
        { testRateKey, Value(30) },
        { "TestSparkle", Value(1) },
        { "TestSign", Value(1) },
        { "TestShape", Value(0) },
        { "TestLevel", Value(2) },
        { "TestMessage", Value("Hello") },
        { HVSoundVolume::key, Value(70) },
    };
    EXPECT_EQ(defaults->dictionaryRepresentation(), expected);
    EXPECT_EQ(live().framesPerSecond(), 30);
}

namespace {

// An effect view as effect bundles write one, with a way to stand in for an
// open options sheet.
class SheetedView : public HVConfiguredSaverView {
public:
    using HVConfiguredSaverView::HVConfiguredSaverView;
    void openSheet() { setOptions(std::make_shared<platform::Window>(), nullptr); }
};

} // namespace

TEST_F(ConfiguredSaverViewTest, AFormChangeAppliesSavesAndRestartsThroughTheView)
{
    // This factory does not fill made, so the renderer is fetched from the view below and live()
    // cannot be used here.
    auto view = HVConfiguredSaverView::make<SheetedView>(Rect { 0, 0, 320, 200 }, false, *context, defaults, audio,
        [](const auto&, const HVPreferences::Reader& read) { return std::make_shared<ScriptedEffect>(fullControls(), read); });
    ASSERT_TRUE(view);
    view->openSheet();
    auto form = std::dynamic_pointer_cast<HVEffectOptions>(view->makeOptionsContent());
    ASSERT_TRUE(form);
    reveal(*form, "TestShape");
    auto& effect = dynamic_cast<ScriptedEffect&>(*view->effect());
    const int resets = effect.resets;
    platform::UITestDriver driver(*form);
    ASSERT_TRUE(driver.selectPopUpItem("TestShape", 1)) << driver.lastError();
    // Item 1 with offset -1 is 0. The key was absent from the stored settings, so a 0 here proves
    // that the change was saved without a call to applyOptions.
    EXPECT_EQ(defaults->objectForKey("TestShape"), Value(0));
    // Once for the new settings, once for the restart at frame 0.
    EXPECT_EQ(effect.resets, resets + 2);

    // The form holds the view weakly: once the view is gone a change does nothing.
    std::weak_ptr<SheetedView> weakView = view;
    // From here on effect must not be used, since a plain reference does not keep the renderer
    // alive. The driver may be, because the test still holds the form.
    view.reset();
    EXPECT_TRUE(weakView.expired());
    EXPECT_TRUE(driver.selectPopUpItem("TestShape", 2)) << driver.lastError();
}

TEST_F(ConfiguredSaverViewTest, SoundsPlayOnlyOutsidePreviewInUsableBounds)
{
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        bool isPreview;
        platform::Size size;
        bool plays;
    };
    const Case cases[] = {
        { "full screen", false, { 320, 200 }, true },
        { "preview", true, { 320, 200 }, false },
        { "no width", false, { 0, 200 }, false },
        { "no height", false, { 320, 0 }, false },
        { "unbounded", false, { infinity, 200 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // live() reads the first entry of made, so the renderers of the previous case have to go
        // first.
        made.clear();
        chime->playing = false;
        auto view = makeView(c.isPreview);
        // The view is made at 320 by 200 and gets the case's size afterwards, so the bounds have
        // to be judged when a frame advances, not when the view is made.
        view->setFrameSize(c.size);
        live().events = { "Chime.wav" };
        view->animationDidAdvance(HVFrame { 1, 12, 42 });
        EXPECT_EQ(chime->playing, c.plays);
        view->stopAnimation();
        EXPECT_FALSE(chime->playing);
    }
}

TEST_F(ConfiguredSaverViewTest, TheAudioProbeReportsTheControllerAndTheSettings)
{
    auto view = makeView();
    live().names = { "Chime.wav", "Rain.wav" };
    auto probe = [&] {
        auto reply = platform::Runtime::shared().perform(*view, HVSaverProtocol::audioDiagnosticsSelector);
        // No reply, or one that is no dictionary, becomes an empty dictionary, which fails the
        // first comparison and makes at throw in the later checks.
        return reply && reply->dictionary() ? *reply->dictionary() : Value::Dictionary {};
    };
    // Before the first frame the gain is still 1 though the setting is already 40: the percentage
    // comes from the settings, the gain from the controller, which learns it with a frame.
    EXPECT_EQ(probe(), (Value::Dictionary {
                           { "plays", Value(0) },
                           { "active", Value(0) },
                           { "resources", Value(Value::Array { Value("Chime.wav"), Value("Rain.wav") }) },
                           { "volumePercent", Value(40) },
                           { "gain", Value(1.0) },
                       }));

    // The gain follows the volume setting even while sound is switched off.
    live().enabled = false;
    view->animationDidAdvance(HVFrame { 1, 12, 42 });
    // 40 percent becomes the float 0.4f, which widened to double is not equal to 0.4, so the
    // expected value takes the same path.
    EXPECT_EQ(probe().at("gain"), Value(static_cast<double>(0.4f)));

    live().enabled = true;
    live().events = { "Chime.wav" };
    view->animationDidAdvance(HVFrame { 2, 12, 42 });
    EXPECT_EQ(probe().at("plays"), Value(1));
    EXPECT_EQ(probe().at("active"), Value(1));
}

TEST_F(ConfiguredSaverViewTest, ProbesOfAnEffectWithoutSound)
{
    auto view = makeView(false, { { testRateKey, "Frames per second", Kind::integer(1, 60), 30 }, { "TestMessage", "Message", Kind::text(), 0, "Hi" } });
    auto audioReply = platform::Runtime::shared().perform(*view, HVSaverProtocol::audioDiagnosticsSelector);
    ASSERT_TRUE(audioReply && audioReply->dictionary());
    // The effect has no volume control, so the percentage is 0 although the defaults still hold a
    // stored 40. The settings reply below leaves that key out for the same reason.
    EXPECT_EQ(*audioReply->find("volumePercent"), Value(0));
    EXPECT_EQ(*audioReply->find("resources"), Value(Value::Array {}));

    auto settings = platform::Runtime::shared().perform(*view, HVSaverProtocol::settingsSelector);
    ASSERT_TRUE(settings);
    EXPECT_EQ(*settings, Value(Value::Dictionary { { testRateKey, Value(12) }, { "TestMessage", Value("Stored") } }));
}

TEST_F(ConfiguredSaverViewTest, TheRuntimeKnowsTheClassButCannotMakeOne)
{
    auto& runtime = platform::Runtime::shared();
    EXPECT_TRUE(runtime.classDerives(HVConfiguredSaverView::className, HVSaverView::className));
    auto description = runtime.lookupClass(HVConfiguredSaverView::className);
    ASSERT_TRUE(description);
    // These arguments hold just a frame and a preview flag, while the view also needs a context,
    // defaults, audio and a factory, so the runtime has to give nothing rather than a half-built
    // view.
    EXPECT_FALSE(runtime.instantiate(*description, platform::ScreenSaverView::initializerArguments(Rect { 0, 0, 10, 10 }, false)));
    for (const char* selector : { "closeOptions", "stopAnimation", HVSaverProtocol::settingsSelector, HVSaverProtocol::audioDiagnosticsSelector })
        EXPECT_TRUE(runtime.classRespondsToSelector(HVConfiguredSaverView::className, selector)) << selector;
}

} // namespace HVConfiguredSaverViewTests
