/*
 * Checks sound playback without needing a device. The Voice tests mix short sample lists into a
 * buffer and follow when a voice ends. The silent output is run on a hand-set clock: a voice is
 * started, the clock is moved, and isPlaying tells whether the voice's length has been used up.
 * The remaining tests cover how an output is chosen, from environment variables and from signs of
 * a sound system, and how the shared one is replaced.
 */
#include "Platform/Audio/AudioOutput.h"
#include "Platform/Audio/SDLAudioOutput.h"
#include "Platform/Audio/SilentAudioOutput.h"
#include "Platform/Audio/Voice.h"
#include "tests/Platform/ScopedEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

namespace AudioOutputTests {

using namespace platform;
using ::testing::FloatNear;
using ::testing::Pointwise;

namespace {

std::shared_ptr<const SoundData> soundData(int rate, int channels, std::vector<float> samples)
{
    return std::make_shared<const SoundData>(SoundData { rate, channels, std::move(samples) });
}

struct MixCase {
    const char* name;
    int sourceRate;
    int sourceChannels;
    std::vector<float> source;
    bool loops;
    float volume;
    int outRate;
    int outChannels;
    std::vector<float> expected; // also fixes the number of output frames
};

// The size of `expected` decides how much is mixed: its samples divided by the output channels
// give the frames. The buffer starts at zero because mixInto adds to what is there.
std::vector<float> mix(const MixCase& test)
{
    Voice voice { soundData(test.sourceRate, test.sourceChannels, test.source), test.volume, test.loops };
    std::vector<float> out(test.expected.size(), 0.0f);
    voice.mixInto(out.data(), out.size() / static_cast<std::size_t>(test.outChannels), test.outRate, test.outChannels);
    return out;
}

} // namespace

TEST(Voice, MixesWithRateAndChannelConversion)
{
    // The read position steps by source rate over output rate. From 4 to 8 that is half a frame:
    // 0, 0.5, 1, 1.5. At 0.5 the samples 0 and 1 blend to 0.5. At 1.5 a single pass holds its last
    // sample, 1, while a loop blends it with the first and gives 0.5. From 8 to 4 the step is 2,
    // so samples 0 and 2 are taken and the others skipped.
    const std::vector<MixCase> cases {
        { "same layout copies", 8, 1, { 0.1f, 0.2f, 0.3f }, false, 1.0f, 8, 1, { 0.1f, 0.2f, 0.3f } },
        { "mono duplicates to stereo", 8, 1, { 0.1f, -0.2f }, false, 1.0f, 8, 2, { 0.1f, 0.1f, -0.2f, -0.2f } },
        { "stereo averages to mono", 8, 2, { 0.2f, 0.4f, -0.2f, 0.0f }, false, 1.0f, 8, 1, { 0.3f, -0.1f } },
        { "extra source channels dropped", 8, 3, { 0.1f, 0.2f, 0.9f }, false, 1.0f, 8, 2, { 0.1f, 0.2f } },
        { "missing output channels silent", 8, 2, { 0.1f, 0.2f }, false, 1.0f, 8, 3, { 0.1f, 0.2f, 0.0f } },
        { "upsampling interpolates, holds last frame", 4, 1, { 0.0f, 1.0f }, false, 1.0f, 8, 1, { 0.0f, 0.5f, 1.0f, 1.0f } },
        { "downsampling skips", 8, 1, { 0.0f, 0.1f, 0.2f, 0.3f }, false, 1.0f, 4, 1, { 0.0f, 0.2f } },
        { "volume scales", 8, 1, { 0.4f, -0.8f }, false, 0.5f, 8, 1, { 0.2f, -0.4f } },
        { "ends after its frames", 8, 1, { 0.5f, 0.5f }, false, 1.0f, 8, 1, { 0.5f, 0.5f, 0.0f, 0.0f } },
        { "loop wraps", 8, 1, { 0.1f, 0.2f }, true, 1.0f, 8, 1, { 0.1f, 0.2f, 0.1f, 0.2f, 0.1f } },
        { "loop interpolates across the seam", 4, 1, { 0.0f, 1.0f }, true, 1.0f, 8, 1, { 0.0f, 0.5f, 1.0f, 0.5f, 0.0f } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_THAT(mix(test), Pointwise(FloatNear(1e-6f), test.expected));
    }
}

TEST(Voice, AddsToWhatIsAlreadyMixed)
{
    Voice voice { soundData(8, 1, { 0.25f, 0.25f }), 1.0f, false };
    std::vector<float> out { 0.5f, -0.5f };
    voice.mixInto(out.data(), 2, 8, 1);
    EXPECT_THAT(out, Pointwise(FloatNear(1e-6f), std::vector<float> { 0.75f, -0.25f }));
}

TEST(Voice, ActiveUntilItsEndUnlessLooping)
{
    Voice once { soundData(8, 1, std::vector<float>(4, 0.1f)), 1.0f, false };
    std::vector<float> out(3, 0.0f);
    once.mixInto(out.data(), 3, 8, 1);
    EXPECT_TRUE(once.isActive());
    // This takes the fourth and last frame, and the voice must be over at once, not only when a
    // later call finds nothing left.
    once.mixInto(out.data(), 1, 8, 1);
    EXPECT_FALSE(once.isActive());

    Voice looping { soundData(8, 1, std::vector<float>(4, 0.1f)), 1.0f, true };
    // Four frames at 8 a second make a pass of half a second, so 100 seconds are 200 whole passes
    // and end at a pass's start. With looping then off, one full half second remains.
    looping.advance(100.0);
    EXPECT_TRUE(looping.isActive());
    looping.setLoops(false);
    looping.advance(0.5); // the rest of the current pass
    EXPECT_FALSE(looping.isActive());
}

TEST(Voice, WithoutFramesNeverActive)
{
    // Looping over no frames must not count as playing for ever.
    Voice voice { soundData(8, 1, {}), 1.0f, true };
    EXPECT_FALSE(voice.isActive());
    float out = 0.0f;
    voice.mixInto(&out, 1, 8, 1);
    EXPECT_EQ(out, 0.0f);
}

class SilentOutputTest : public ::testing::Test {
protected:
    // Declared before `output`, because the clock given to it reads this value and members are set
    // up in order.
    double now = 1000.0;
    std::shared_ptr<SilentAudioOutput> output = SilentAudioOutput::make([this] { return now; });

    std::shared_ptr<Voice> startVoice(double seconds, bool loops)
    {
        // At 100 frames a second, 2.0 seconds make 200 frames. Their samples are zero, as only the
        // length matters here.
        const auto frames = static_cast<std::size_t>(seconds * 100);
        auto voice = std::make_shared<Voice>(soundData(100, 1, std::vector<float>(frames, 0.0f)), 1.0f, loops);
        EXPECT_TRUE(output->start(voice));
        return voice;
    }
};

TEST_F(SilentOutputTest, PlaysForTheDurationByItsClock)
{
    auto voice = startVoice(2.0, false);
    now += 1.99;
    EXPECT_TRUE(output->isPlaying(*voice));
    now += 0.02;
    EXPECT_FALSE(output->isPlaying(*voice));
}

TEST_F(SilentOutputTest, LoopingPlaysUntilStopped)
{
    auto voice = startVoice(0.5, true);
    now += 3600.0;
    EXPECT_TRUE(output->isPlaying(*voice));
    voice->stop();
    EXPECT_FALSE(output->isPlaying(*voice));
}

TEST_F(SilentOutputTest, TimeBeforeAStartDoesNotCount)
{
    // If these 10 seconds were charged to the voice, its one second would be used up as soon as it
    // started.
    now += 10.0; // nobody asked; a voice started now still has its full length
    auto voice = startVoice(1.0, false);
    now += 0.5;
    EXPECT_TRUE(output->isPlaying(*voice));
}

TEST_F(SilentOutputTest, ClockGoingBackHoldsTimeStill)
{
    auto voice = startVoice(1.0, false);
    now -= 5.0;
    EXPECT_TRUE(output->isPlaying(*voice));
    // The clock goes from 995 to 1000.5. Counted from the lower reading, 5.5 seconds would have
    // ended the voice; counted past the highest reading, only 0.5 has gone. The next step brings
    // that to 1.1, beyond its length.
    now += 5.5; // half a second past the earlier reading
    EXPECT_TRUE(output->isPlaying(*voice));
    now += 0.6;
    EXPECT_FALSE(output->isPlaying(*voice));
}

TEST_F(SilentOutputTest, RefusesAVoiceThatEnded)
{
    auto voice = std::make_shared<Voice>(soundData(100, 1, { 0.0f }), 1.0f, false);
    voice->stop();
    EXPECT_FALSE(output->start(voice));
    EXPECT_FALSE(output->start(nullptr));
}

TEST(AudioOutputChoice, SilentWhenAsked)
{
    ScopedEnvironment driver { "HV_AUDIO_DRIVER", "silent" };
    EXPECT_EQ(AudioOutput::makeDefault()->name(), "silent");
}

TEST(AudioOutputChoice, SilentWhenTheDeviceOnlyPretends)
{
    // With no driver asked for by name, the silent choice has to come from SDL's dummy driver,
    // which plays nothing.
    ScopedEnvironment driver { "HV_AUDIO_DRIVER", std::nullopt };
    ScopedEnvironment sdlDriver { "SDL_AUDIODRIVER", "dummy" };
    EXPECT_EQ(AudioOutput::makeDefault()->name(), "silent");
}

// SDL's audio is started only where a sound system may be: named in the
// environment, a server's socket, a card's devices or a configuration.
TEST(AudioOutputChoice, LooksForASoundSystemBeforeStartingSDL)
{
    const std::map<std::string, std::string> desktop { { "XDG_RUNTIME_DIR", "/run/user/1000" }, { "HOME", "/home/ada" } };
    // A variable that names a server, driver or configuration is enough with no path present. A
    // session's bus socket and settings folder say nothing about sound. In the last case no
    // runtime folder is set, and the socket paths must not be built on an empty prefix, which
    // would find `/pulse/native`.
    const struct {
        const char* name;
        std::map<std::string, std::string> environment;
        std::set<std::string> paths;
        bool mayExist;
    } cases[] = {
        { "nothing at all", {}, {}, false },
        { "a desktop session without sound", desktop, { "/run/user/1000/bus", "/home/ada/.config" }, false },
        { "PulseAudio's socket", desktop, { "/run/user/1000/pulse/native" }, true },
        { "PipeWire's socket", desktop, { "/run/user/1000/pipewire-0" }, true },
        { "PipeWire elsewhere", { { "PIPEWIRE_RUNTIME_DIR", "/srv/pw" } }, { "/srv/pw/pipewire-0" }, true },
        { "a system-wide PulseAudio", {}, { "/var/run/pulse/native" }, true },
        { "a sound card", {}, { "/dev/snd" }, true },
        { "an OSS device", {}, { "/dev/dsp" }, true },
        { "the user's ALSA configuration", desktop, { "/home/ada/.asoundrc" }, true },
        { "the system's ALSA configuration", {}, { "/etc/asound.conf" }, true },
        { "the user's PulseAudio configuration", desktop, { "/home/ada/.config/pulse/client.conf" }, true },
        { "a server named", { { "PULSE_SERVER", "tcp:speakers.local" } }, {}, true },
        { "a PipeWire remote named", { { "PIPEWIRE_REMOTE", "pipewire-1" } }, {}, true },
        { "an SDL driver named", { { "SDL_AUDIODRIVER", "alsa" } }, {}, true },
        { "an ALSA configuration named", { { "ALSA_CONFIG_PATH", "/opt/alsa.conf" } }, {}, true },
        { "sockets under no runtime folder", {}, { "/pulse/native", "/pipewire-0" }, false },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Both questions are answered from the case's own tables, so the result does not depend on
        // the machine that runs the test.
        const SDLAudioOutput::Surroundings around {
            [&](const char* name) -> std::optional<std::string> {
                const auto found = test.environment.find(name);
                return found == test.environment.end() ? std::nullopt : std::optional<std::string> { found->second };
            },
            [&](const std::string& path) { return test.paths.contains(path); },
        };
        EXPECT_EQ(SDLAudioOutput::soundSystemMayExist(around), test.mayExist);
    }
}

TEST(AudioOutputChoice, SharedCanBeReplacedAndChosenAgain)
{
    ScopedEnvironment driver { "HV_AUDIO_DRIVER", "silent" };
    auto replacement = SilentAudioOutput::make([] { return 0.0; });
    AudioOutput::setSharedForTesting(replacement);
    EXPECT_EQ(AudioOutput::shared(), replacement);
    AudioOutput::setSharedForTesting(nullptr);
    const auto chosen = AudioOutput::shared();
    // `replacement` is still held by this test, so a new output cannot land on its address and
    // spoil the comparison.
    EXPECT_NE(chosen, replacement);
    EXPECT_EQ(chosen, AudioOutput::shared());
    // The shared output outlives this test, so it is dropped for later ones to choose afresh.
    AudioOutput::setSharedForTesting(nullptr);
}

} // namespace AudioOutputTests
