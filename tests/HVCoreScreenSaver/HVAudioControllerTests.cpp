/*
 * Tests how the audio controller turns each frame's sound names, loop name, tick, cooldown and
 * volume into starts and stops of players. Most tests pass a loader that hands out fake players by
 * name and counts its calls, then drive the controller with advance and read the fakes; the last
 * one uses the bundle loader with files on disk. Failures travel from the controller through the
 * diagnostic registry to a recording receiver, whose events are compared as rows of text. Since
 * that registry outlives a test, it is reset before and after each one.
 */
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "HVCoreScreenSaver/Sound/HVAudioController.h"
#include "Platform/Audio/AudioOutput.h"
#include "Platform/Audio/SilentAudioOutput.h"
#include "Platform/Foundation/Bundle.h"
#include "tests/HVCoreScreenSaver/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>

namespace HVAudioControllerTests {

using namespace hv;
using platform::Value;

namespace {

// A player without sound whose state the tests read and change directly. Setting playing to false
// by hand stands for a sound that ran to its end, which is not counted in stops. The gain starts
// at -1, outside the 0 to 1 range, so a gain that was never set cannot pass for a real one.
class FakePlayer : public HVSoundPlayer {
public:
    bool isPlaying() const override { return playing; }
    bool loops() const override { return looping; }
    void setLoops(bool loops) override { looping = loops; }
    float volume() const override { return gain; }
    void setVolume(float volume) override
    {
        gain = volume;
        ++volumeChanges;
    }
    bool play() override
    {
        ++playAttempts;
        if (refuses)
            return false;
        playing = true;
        return true;
    }
    void stop() override
    {
        playing = false;
        ++stops;
    }

    bool playing = false;
    bool looping = false;
    bool refuses = false;
    float gain = -1;
    int volumeChanges = 0;
    int playAttempts = 0;
    int stops = 0;
};

// A 16-bit mono WAV file of silence.
void writeWave(const std::filesystem::path& path, std::uint32_t frames)
{
    // Writes the lowest byte first on any host, as WAV requires: 8000 is 0x1F40 and comes out as
    // 40 1F 00 00.
    auto put32 = [](std::ofstream& out, std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto put16 = [](std::ofstream& out, std::uint16_t v) { out.put(static_cast<char>(v & 0xFF)); out.put(static_cast<char>(v >> 8)); };
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // Each frame is one 2-byte sample, and the size leaves out the first 8 bytes of the file: 800
    // frames give 36 + 1600 = 1636.
    put32(out, 36 + frames * 2);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, 8000);
    put32(out, 16000);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        put16(out, 0);
}

class AudioControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HVSaverDiagnosticRouter::resetRegistryForTesting();
        test::SaverBundleFixture fixture;
        fixture.infoPlistDictBody = test::plistString("CFBundleIdentifier", "com.halvorn.test.audio") + test::plistString("CFBundleVersion", "3");
        bundle = fixture.write(directory.path());
        receiver = std::make_shared<test::RecordingReceiver>();
        test::registerThroughRuntime(test::registration(1, "com.halvorn.test.audio:3", Value(platform::ObjectRef(receiver))));
    }
    void TearDown() override { HVSaverDiagnosticRouter::resetRegistryForTesting(); }

    // A controller whose players are the fakes below; any other name has no player.
    std::unique_ptr<HVAudioController> makeController(bool reporting = true)
    {
        // The loader looks the name up when it is called, so a player can be added up to the first
        // use of its name. A miss is counted as well and returns null. A controller made without a
        // bundle sends no events, which the refusal test checks.
        return std::make_unique<HVAudioController>(reporting ? bundle : nullptr, [this](const std::string& name) -> std::shared_ptr<HVSoundPlayer> {
            ++loads[name];
            auto found = players.find(name);
            return found == players.end() ? nullptr : found->second;
        });
    }
    std::shared_ptr<FakePlayer> addPlayer(const std::string& name)
    {
        auto player = std::make_shared<FakePlayer>();
        players[name] = player;
        return player;
    }
    // The (event, reason, resource, action) of each recorded event.
    std::vector<std::vector<std::string>> recorded() const
    {
        std::vector<std::vector<std::string>> out;
        for (const auto& event : receiver->events) {
            std::vector<std::string> fields;
            // A row has five texts in this order, the category second. A field that is missing or
            // is not text becomes "?", so it fails the comparison instead of being read through
            // null.
            for (const char* key : { "event", "category", "reason", "resource", "action" })
                fields.push_back(event.find(key) && event.find(key)->text() ? *event.find(key)->text() : "?");
            out.push_back(fields);
        }
        return out;
    }

    test::TemporaryDirectory directory;
    std::shared_ptr<platform::Bundle> bundle;
    std::shared_ptr<test::RecordingReceiver> receiver;
    std::map<std::string, std::shared_ptr<FakePlayer>> players;
    std::map<std::string, int> loads;
};

} // namespace

TEST_F(AudioControllerTest, VolumeBecomesAGainWithinZeroAndOne)
{
    struct Case {
        float volume;
        float gain;
        bool plays;
    };
    // NaN and infinity fall back to 0.7, while 1.5 is cut to 1 and -0.2 to 0. A gain of 0 starts
    // nothing, so the player's own gain is checked only for the rows that play.
    const Case cases[] = {
        { std::numeric_limits<float>::quiet_NaN(), 0.7f, true },
        { std::numeric_limits<float>::infinity(), 0.7f, true },
        { 1.5f, 1.0f, true },
        { 0.25f, 0.25f, true },
        { -0.2f, 0.0f, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        players.clear();
        auto chime = addPlayer("Chime.wav");
        auto controller = makeController();
        controller->advance({ "Chime.wav" }, std::nullopt, true, 1, 0, c.volume);
        EXPECT_EQ(controller->volume(), c.gain);
        EXPECT_EQ(chime->playing, c.plays);
        EXPECT_EQ(controller->playCount(), c.plays ? 1 : 0);
        if (c.plays) {
            EXPECT_EQ(chime->gain, c.gain);
        }
    }
}

TEST_F(AudioControllerTest, AChangedGainReachesAPlayingLoopWithoutRestartingIt)
{
    auto rain = addPlayer("Rain.wav");
    auto controller = makeController();
    controller->advance({}, "Rain.wav", true, 1, 0, 1.0f);
    ASSERT_TRUE(rain->playing);
    EXPECT_TRUE(rain->looping);
    const int changesAfterLoad = rain->volumeChanges;
    controller->advance({}, "Rain.wav", true, 2, 0, 1.0f);
    EXPECT_EQ(rain->volumeChanges, changesAfterLoad) << "an unchanged gain is not pushed again";
    controller->advance({}, "Rain.wav", true, 3, 0, 0.4f);
    EXPECT_EQ(rain->gain, 0.4f);
    EXPECT_EQ(rain->playAttempts, 1);
    EXPECT_EQ(controller->playCount(), 1);
    EXPECT_EQ(controller->activeCount(), 1);
}

// The names are taken in sorted order, not in the order given: d, c, b, a, a becomes a, b, c, d,
// and d falls off as the fourth. Tick 1 is within 10 of tick 0, so a does not start again, and the
// total is 1 + 2 = 3 starts.
TEST_F(AudioControllerTest, OnlyTheFirstThreeDistinctEventsInOrderAreConsidered)
{
    auto a = addPlayer("a"), b = addPlayer("b"), c = addPlayer("c"), d = addPlayer("d");
    auto controller = makeController();
    controller->advance({ "a" }, std::nullopt, true, 0, 10, 1.0f);
    // Ends the sound by hand; otherwise a player that is still playing could be the reason for no
    // second start, not the cooldown.
    a->playing = false;
    // "a" is in its cooldown and still takes the first place.
    controller->advance({ "d", "c", "b", "a", "a" }, std::nullopt, true, 1, 10, 1.0f);
    EXPECT_EQ(a->playAttempts, 1);
    EXPECT_EQ(b->playAttempts, 1);
    EXPECT_EQ(c->playAttempts, 1);
    EXPECT_EQ(d->playAttempts, 0);
    EXPECT_EQ(loads.count("d"), 0u) << "a name that is never considered is never loaded";
    EXPECT_EQ(controller->playCount(), 3);
}

TEST_F(AudioControllerTest, CooldownSpacesStartsOfOneSound)
{
    struct Case {
        std::uint64_t cooldown;
        std::uint64_t tick;
        bool starts;
    };
    // The first start is at tick 100. Tick 219 is 119 later and still too early; tick 220 is
    // exactly 120 later and starts.
    const Case cases[] = {
        { 120, 100, false },
        { 120, 219, false },
        { 120, 220, true },
        { 120, 50, true }, // the frame index went back to 0 since
        { 0, 100, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cooldown << " at " << c.tick);
        players.clear();
        auto chime = addPlayer("Chime.wav");
        auto controller = makeController();
        controller->advance({ "Chime.wav" }, std::nullopt, true, 100, c.cooldown, 1.0f);
        chime->playing = false;
        controller->advance({ "Chime.wav" }, std::nullopt, true, c.tick, c.cooldown, 1.0f);
        EXPECT_EQ(chime->playAttempts, c.starts ? 2 : 1);
    }
}

TEST_F(AudioControllerTest, StopSilencesEverythingAndForgetsTheCooldown)
{
    auto rain = addPlayer("Rain.wav");
    auto chime = addPlayer("Chime.wav");
    auto controller = makeController();
    controller->advance({ "Chime.wav" }, "Rain.wav", true, 5, 100, 1.0f);
    EXPECT_EQ(controller->activeCount(), 2);
    controller->stop();
    EXPECT_EQ(controller->activeCount(), 0);
    EXPECT_EQ(controller->playCount(), 2);
    // One tick after the first start, far inside the cooldown of 100, both sounds start again
    // because stop cleared the record. The play count is a running total that stop leaves alone: 2
    // + 2 = 4.
    controller->advance({ "Chime.wav" }, "Rain.wav", true, 6, 100, 1.0f);
    EXPECT_EQ(rain->playAttempts, 2);
    EXPECT_EQ(chime->playAttempts, 2);
    EXPECT_EQ(controller->playCount(), 4);

    // Sound switched off stops every frame and starts nothing.
    controller->advance({ "Chime.wav" }, "Rain.wav", false, 7, 0, 1.0f);
    EXPECT_EQ(controller->activeCount(), 0);
    EXPECT_EQ(controller->playCount(), 4);

    controller->advance({}, "Rain.wav", true, 8, 0, 1.0f);
    controller.reset();
    EXPECT_FALSE(rain->playing) << "a released controller stops its players";
}

TEST_F(AudioControllerTest, ALoopSoundThatIsAlsoAnEventStartsOnce)
{
    auto bell = addPlayer("Bell.wav");
    auto controller = makeController();
    // The name is both event and loop in one frame; it gets a single player, looping, and the
    // event does not start it a second time.
    controller->advance({ "Bell.wav" }, "Bell.wav", true, 1, 4, 1.0f);
    EXPECT_EQ(bell->playAttempts, 1);
    EXPECT_TRUE(bell->looping);
    EXPECT_EQ(controller->playCount(), 1);
}

TEST_F(AudioControllerTest, ASoundThatRefusesToPlayIsReportedOnceAndDropped)
{
    // The second round has no bundle: the refusal is handled the same way, but no event is sent.
    // With cooldown 0, nothing but the remembered refusal keeps ticks 2 to 5 from trying again.
    for (bool reporting : { true, false }) {
        SCOPED_TRACE(reporting);
        receiver->events.clear();
        players.clear();
        auto broken = addPlayer("Broken.wav");
        broken->refuses = true;
        auto controller = makeController(reporting);
        for (std::uint64_t tick = 1; tick <= 5; ++tick)
            controller->advance({ "Broken.wav" }, std::nullopt, true, tick, 0, 1.0f);
        EXPECT_EQ(broken->playAttempts, 1);
        EXPECT_EQ(controller->playCount(), 0);
        if (reporting) {
            EXPECT_EQ(recorded(), (std::vector<std::vector<std::string>> {
                                      { "failure", "audio", "audioPlaybackFailed", "Broken.wav", "disable-this-sound" },
                                      { "recovery", "audio", "audioPlaybackFailed", "Broken.wav", "silent-fallback-active" },
                                  }));
        } else {
            EXPECT_TRUE(receiver->events.empty());
        }
    }
}

TEST_F(AudioControllerTest, EachSoundIsLoadedAtMostOnce)
{
    addPlayer("Chime.wav");
    auto controller = makeController();
    // Missing.wav is asked for as event and as loop in four frames but loaded once, so a null
    // result is remembered just like a player.
    for (std::uint64_t tick = 1; tick <= 4; ++tick)
        controller->advance({ "Chime.wav", "Missing.wav" }, "Missing.wav", true, tick, 0, 1.0f);
    EXPECT_EQ(loads["Chime.wav"], 1);
    EXPECT_EQ(loads["Missing.wav"], 1);
}

TEST_F(AudioControllerTest, TheBundleLoaderFindsSoundsByFullResourceName)
{
    // The silent output must be in place before the first advance loads and starts a player.
    platform::AudioOutput::setSharedForTesting(platform::SilentAudioOutput::make());
    writeWave(bundle->resourcePath() + "/Crickets.wav", 800);
    std::ofstream(bundle->resourcePath() + "/Noise.wav") << "not a sound";

    HVAudioController controller(bundle);
    for (std::uint64_t tick = 1; tick <= 3; ++tick)
        controller.advance({ "Crickets.wav", "Noise.wav", "Absent.wav" }, std::nullopt, true, tick, 100, 0.5f);
    EXPECT_EQ(controller.playCount(), 1);
    EXPECT_EQ(controller.activeCount(), 1);
    // Absent.wav comes before Noise.wav although it was requested after it, which again shows the
    // sorted order. A file that is not a sound and a missing one give the same reason, and each is
    // reported once over the three frames.
    EXPECT_EQ(recorded(), (std::vector<std::vector<std::string>> {
                              { "failure", "audio", "audioUnavailable", "Absent.wav", "continue-without-this-sound" },
                              { "recovery", "audio", "audioUnavailable", "Absent.wav", "silent-fallback-active" },
                              { "failure", "audio", "audioUnavailable", "Noise.wav", "continue-without-this-sound" },
                              { "recovery", "audio", "audioUnavailable", "Noise.wav", "silent-fallback-active" },
                          }));
    controller.stop();
    EXPECT_EQ(controller.activeCount(), 0);
    // The shared output outlives this test, so it is dropped again, after the controller has
    // stopped.
    platform::AudioOutput::setSharedForTesting(nullptr);
}

} // namespace HVAudioControllerTests
