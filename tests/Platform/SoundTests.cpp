/*
 * Checks reading, writing and playing of sounds against real files in a temporary directory that
 * lasts for one test. The fixture installs a silent shared output whose clock is the `now` member,
 * so a test moves playback on by adding seconds to `now` instead of waiting. Sound data goes
 * through `SoundFile::write` to a path, and from there back through `SoundFile::read` or into a
 * playable `Sound`. Tests that look at the voice itself put a capturing output in place of the
 * silent one before they call `play`, and teardown clears that shared state.
 */
#include "Platform/Audio/AudioOutput.h"
#include "Platform/Audio/SilentAudioOutput.h"
#include "Platform/Audio/Sound.h"
#include "Platform/Audio/SoundFailureInjection.h"
#include "Platform/Audio/SoundFile.h"
#include "Platform/Audio/Voice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace SoundTests {

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A quarter of a second of a stereo ramp at 8 kHz.
SoundData ramp()
{
    // 2000 frames at 8000 Hz give 0.25 s, and two channels make 4000 samples; the duration, limit
    // and truncation tests rely on these numbers.
    SoundData data { 8000, 2, {} };
    for (int frame = 0; frame < 2000; ++frame) {
        // The ramp repeats every 200 frames, from -0.5 at frame 0 to 199/200 - 0.5 = 0.495 at
        // frame 199.
        const float value = static_cast<float>(frame % 200) / 200.0f - 0.5f;
        data.samples.push_back(value);
        // The second channel mirrors the first, so a decoder that swapped or merged channels would
        // not match.
        data.samples.push_back(-value);
    }
    return data;
}

// The whole of `data` played once through a voice at 44.1 kHz stereo.
std::vector<float> mixed(const SoundData& data)
{
    // For the ramp this is 0.25 * 44100 = 11025 frames, plus one because the cast drops any
    // fraction; the extra frame also takes the mix up to the end of the sound.
    const std::size_t frames = static_cast<std::size_t>(data.duration() * 44100) + 1;
    // The buffer starts silent, so frames that the voice leaves alone compare equal between two
    // mixes.
    std::vector<float> out(frames * 2, 0.0f);
    Voice voice(std::make_shared<const SoundData>(data), 0.7f, false);
    voice.mixInto(out.data(), frames, 44100, 2);
    return out;
}

// Whether the sound-file library is mapped in this process now.
bool soundFileLibraryLoaded()
{
    // RTLD_NOLOAD yields a handle only if the library is already mapped, so asking does not load
    // it. A handle obtained this way still counts as a reference and has to be closed, or the
    // check itself would keep the library in memory.
    void* handle = ::dlopen("libsndfile.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string; afterwards it holds the real directory name.
        std::string pattern = (fs::temp_directory_path() / "hv-sound-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        AudioOutput::setSharedForTesting(output);
    }

    void TearDown() override
    {
        // Injected failures are not tied to the fixture object, so a predicate left behind would
        // also affect later tests.
        SoundFailureInjection::reset();
        // The silent output's clock reads a member of this fixture, so that output must not stay
        // shared once the fixture is destroyed.
        AudioOutput::setSharedForTesting(nullptr);
        fs::remove_all(directory);
    }

    // A failed write is reported with EXPECT, because ASSERT cannot be used in a function that
    // returns a value; the path comes back either way.
    std::string writeSound(const std::string& name, const SoundData& data, SoundFileFormat format = SoundFileFormat::wav16)
    {
        const auto path = (directory / name).string();
        const auto written = SoundFile::write(path, data, format);
        EXPECT_TRUE(written) << (written ? "" : written.error().description);
        return path;
    }

    std::string writeBytes(const std::string& name, const std::string& bytes)
    {
        const auto path = (directory / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test reads it. Empty `bytes` still create an empty file.
        std::ofstream { path, std::ios::binary } << bytes;
        return path;
    }

    std::string fileBytes(const std::string& path)
    {
        std::ifstream in { path, std::ios::binary };
        return { std::istreambuf_iterator<char> { in }, {} };
    }

    std::shared_ptr<Sound> makeRamp() { return Sound::make(writeSound("Ramp.wav", ramp())); }

    fs::path directory;
    // The playback clock in seconds, moved only by the tests.
    double now = 50.0;
    // The lambda reads `now` through `this` when it is called, so a change to `now` counts from
    // the next query without telling the output.
    std::shared_ptr<SilentAudioOutput> output = SilentAudioOutput::make([this] { return now; });
};

} // namespace

// Each container decodes to the ramp; a sound kept for playing holds 16-bit
// samples as the integers they are, every sample the same float as decoded
// and every mixed frame the same, in half the memory.
TEST_F(SoundTest, DecodesEachContainer)
{
    // One 16-bit step is 1/32768, about 0.00003, so a tolerance of 1e-4 leaves room for rounding
    // to 16 bits. Float WAV stores the values themselves and must match exactly, and it is the one
    // case that stays in float storage.
    const struct {
        const char* name;
        SoundFileFormat format;
        float tolerance;
        bool keptAsIntegers;
    } cases[] = {
        { "Ramp.wav", SoundFileFormat::wav16, 1e-4f, true },
        { "RampFloat.wav", SoundFileFormat::wavFloat, 0.0f, false },
        { "Ramp.aiff", SoundFileFormat::aiff16, 1e-4f, true },
        { "Ramp.caf", SoundFileFormat::caf16, 1e-4f, true },
        { "Ramp.flac", SoundFileFormat::flac16, 1e-4f, true },
    };
    const auto original = ramp();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto path = writeSound(test.name, original, test.format);
        const auto decoded = SoundFile::read(path);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->sampleRate, 8000);
        EXPECT_EQ(decoded->channels, 2);
        EXPECT_TRUE(decoded->pcm16.empty());
        EXPECT_THAT(decoded->samples, ::testing::Pointwise(::testing::FloatNear(test.tolerance), original.samples));

        // With `smallestExact` just one of `pcm16` and `samples` is filled, while the plain read
        // above fills `samples`.
        const auto kept = SoundFile::read(path, SoundFile::Limits {}, SoundFile::Storage::smallestExact);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->pcm16.empty(), !test.keptAsIntegers);
        EXPECT_EQ(kept->samples.empty(), test.keptAsIntegers);
        // This has to be fatal, since the loop below uses the same index for both sounds.
        ASSERT_EQ(kept->sampleCount(), decoded->samples.size());
        // No tolerance here: both sides come from the same file, so converting a kept integer on
        // demand must give the very float that the decoder gave.
        for (std::size_t index = 0; index < kept->sampleCount(); ++index)
            ASSERT_EQ(kept->sample(index), decoded->samples[index]) << index;
        EXPECT_EQ(mixed(*kept), mixed(*decoded));

        const auto sound = Sound::make(path);
        ASSERT_TRUE(sound);
        EXPECT_DOUBLE_EQ(sound->duration(), 0.25);
    }
}

// The sound-file library is held only while a file is written or read: a
// saver that has decoded its sounds does not keep its pages for the run.
TEST_F(SoundTest, LetsTheSoundFileLibraryGoAfterEachFile)
{
    // If the library is already mapped, the checks after each step would fail whatever the sound
    // code does.
    if (soundFileLibraryLoaded())
        GTEST_SKIP() << "something else in this process holds the library";
    // The order matters: "read" opens the file that "write" left behind. The last step covers a
    // read that fails, which must let go of the library too.
    const struct {
        const char* step;
        std::function<bool()> run;
    } steps[] = {
        { "write", [&] { return !writeSound("Ramp.flac", ramp(), SoundFileFormat::flac16).empty(); } },
        { "read", [&] { return bool(SoundFile::read((directory / "Ramp.flac").string())); } },
        { "sound", [&] { return makeRamp() != nullptr; } },
        { "refused", [&] { return !SoundFile::read(writeBytes("Noise.wav", "RIFF not a sound")); } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        EXPECT_TRUE(step.run());
        EXPECT_FALSE(soundFileLibraryLoaded());
    }
}

TEST_F(SoundTest, RefusesWhatIsNotAUsableSound)
{
    // A valid file, used below as the source for a cut one.
    const auto whole = fileBytes(writeSound("Whole.wav", ramp()));
    // A directory counts as not found rather than unreadable, and a well-formed file without
    // frames has an error of its own. The cut at 20 bytes keeps the 12-byte RIFF header and the
    // 8-byte head of the next chunk, but none of that chunk's contents.
    const struct {
        const char* name;
        std::string path;
        SoundFileError error;
    } cases[] = {
        { "missing", (directory / "Missing.wav").string(), SoundFileError::notFound },
        { "directory", directory.string(), SoundFileError::notFound },
        { "text", writeBytes("Notes.wav", "These are not the sounds you are looking for.\n"), SoundFileError::unreadable },
        { "zero bytes", writeBytes("Nothing.wav", ""), SoundFileError::unreadable },
        { "truncated header", writeBytes("Cut.wav", whole.substr(0, 20)), SoundFileError::unreadable },
        { "no frames", writeSound("Silent.wav", SoundData { 8000, 1, {} }), SoundFileError::empty },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto decoded = SoundFile::read(test.path);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().domain, soundFileErrorDomain);
        EXPECT_EQ(decoded.error().code, static_cast<std::int64_t>(test.error));
        // `Sound::make` does not pass the reason on; these failures all become a null pointer.
        EXPECT_EQ(Sound::make(test.path), nullptr);
    }
}

TEST_F(SoundTest, LimitsApplyBeforeDecoding)
{
    const auto path = writeSound("Ramp.wav", ramp());
    // The first limit counts samples over all channels: 2000 frames * 2 channels = 4000, which
    // passes at 4000 and fails at 3999. The other two are a channel count and a sample rate, where
    // 7999 is just below the file's 8000.
    const struct {
        const char* name;
        SoundFile::Limits limits;
        bool accepted;
    } cases[] = {
        { "exactly at the sample limit", { 4000, 8, 768000 }, true },
        { "one frame over", { 3999, 8, 768000 }, false },
        { "too many channels", { 4000, 1, 768000 }, false },
        { "rate too high", { 4000, 8, 7999 }, false },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto decoded = SoundFile::read(path, test.limits);
        EXPECT_EQ(static_cast<bool>(decoded), test.accepted);
        if (!decoded) {
            EXPECT_EQ(decoded.error().code, static_cast<std::int64_t>(SoundFileError::outOfLimits));
        }
    }
}

TEST_F(SoundTest, TruncatedDataKeepsTheFramesPresent)
{
    const auto whole = fileBytes(writeSound("Whole.wav", ramp()));
    // Keep the header (44 bytes for this plain file) and 100 stereo 16-bit frames.
    const auto decoded = SoundFile::read(writeBytes("Short.wav", whole.substr(0, 44 + 100 * 4)));
    // The header still announces 2000 frames, so the count checked next has to come from the data
    // that is really there.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->frameCount(), 100u);
}

TEST_F(SoundTest, NonFiniteSamplesDecodeAsSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The float format is needed here, as 16-bit samples cannot hold NaN or infinity.
    const auto decoded = SoundFile::read(writeSound("Odd.wav", SoundData { 8000, 1, { nan, 0.5f, inf, -inf } }, SoundFileFormat::wavFloat));
    ASSERT_TRUE(decoded);
    // NaN is not equal even to itself, so a NaN that got through would fail this comparison.
    EXPECT_EQ(decoded->samples, (std::vector<float> { 0.0f, 0.5f, 0.0f, 0.0f }));
}

TEST_F(SoundTest, PlaysForItsDurationThenStops)
{
    auto sound = makeRamp();
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_TRUE(sound->play());
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FALSE(sound->play()) << "already playing";
    // 0.24 s is just short of the 0.25 s duration; the next step brings the total to 0.26 s, just
    // past it.
    now += 0.24;
    EXPECT_TRUE(sound->isPlaying());
    now += 0.02;
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_TRUE(sound->play()) << "plays again once ended";
    EXPECT_TRUE(sound->isPlaying());
}

TEST_F(SoundTest, LoopsUntilStoppedAndRestartsFromTheBeginning)
{
    auto sound = makeRamp();
    ASSERT_TRUE(sound);
    sound->setLoops(true);
    EXPECT_TRUE(sound->loops());
    ASSERT_TRUE(sound->play());
    // Ten seconds are 40 passes of the 0.25 s sound, so only looping can keep it playing.
    now += 10.0;
    EXPECT_TRUE(sound->isPlaying());
    sound->stop();
    EXPECT_FALSE(sound->isPlaying());
    sound->setLoops(false);
    ASSERT_TRUE(sound->play());
    // Counted from the first `play` this would be 10.2 s, far beyond the duration; counted from
    // the restart it is 0.2 s, still within one pass.
    now += 0.2;
    EXPECT_TRUE(sound->isPlaying()) << "a fresh pass, not the old playhead";
}

TEST_F(SoundTest, TurningLoopingOffLetsThePassFinish)
{
    auto sound = makeRamp();
    ASSERT_TRUE(sound);
    sound->setLoops(true);
    ASSERT_TRUE(sound->play());
    now += 1.1; // 0.1 s into the fifth pass
    sound->setLoops(false);
    // Now 0.2 s into the pass that was running when looping was turned off, so it must still be
    // heard. The next 0.1 s makes 0.3 s, past the pass's end at 0.25 s.
    now += 0.1;
    EXPECT_TRUE(sound->isPlaying());
    now += 0.1;
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SoundTest, VolumeIsClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Volumes are held to the range 0 to 1. NaN needs its own case because its comparisons are
    // false, so a plain range check may let it through; it has to become silence.
    const struct {
        float given;
        float kept;
    } cases[] = {
        { 0.5f, 0.5f }, { 0.0f, 0.0f }, { 1.0f, 1.0f }, { -0.2f, 0.0f },
        { 1.5f, 1.0f }, { nan, 0.0f }, { inf, 1.0f }, { -inf, 0.0f },
    };
    auto sound = makeRamp();
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->volume(), 1.0f);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.given);
        // None of the expected results is 0.25, so a call that was ignored would show up instead
        // of passing on the previous case's value.
        sound->setVolume(0.25f);
        sound->setVolume(test.given);
        EXPECT_EQ(sound->volume(), test.kept);
    }
}

namespace {

// An output that keeps what it is given, so tests can look at the playback.
class CapturingOutput final : public AudioOutput {
public:
    explicit CapturingOutput(bool accepts)
        : m_accepts(accepts)
    {
    }
    // The voice is recorded even when the start is refused; `m_accepts` only decides the answer.
    bool start(std::shared_ptr<Voice> voice) override
    {
        started.push_back(voice);
        return m_accepts;
    }
    // Asks the voice alone and no clock, so with this output a sound does not end by time passing.
    bool isPlaying(const Voice& voice) override { return voice.isActive(); }
    std::string name() const override { return "capturing"; }

    // Shared ownership keeps a voice readable after the `Sound` that started it is gone.
    std::vector<std::shared_ptr<Voice>> started;

private:
    bool m_accepts;
};

} // namespace

TEST_F(SoundTest, ChangesReachAPlayingSoundWithoutRestartingIt)
{
    auto capturing = std::make_shared<CapturingOutput>(true);
    AudioOutput::setSharedForTesting(capturing);
    auto sound = makeRamp();
    ASSERT_TRUE(sound);
    sound->setVolume(0.8f);
    ASSERT_TRUE(sound->play());
    ASSERT_EQ(capturing->started.size(), 1u);
    // The reference stays valid because `capturing` holds the voice until the test ends.
    const auto& voice = *capturing->started.front();
    EXPECT_EQ(voice.volume(), 0.8f);
    sound->setVolume(0.3f);
    sound->setLoops(true);
    EXPECT_EQ(voice.volume(), 0.3f);
    EXPECT_TRUE(voice.loops());
    // Still a single start: the new volume and looping reached the voice already playing.
    EXPECT_EQ(capturing->started.size(), 1u);
}

TEST_F(SoundTest, DestroyingASoundStopsIt)
{
    auto capturing = std::make_shared<CapturingOutput>(true);
    AudioOutput::setSharedForTesting(capturing);
    auto sound = makeRamp();
    ASSERT_TRUE(sound);
    sound->setLoops(true);
    ASSERT_TRUE(sound->play());
    // This drops the test's only reference to the sound, while the capturing output keeps the
    // voice so that its state can be checked.
    sound.reset();
    EXPECT_FALSE(capturing->started.front()->isActive());
}

TEST_F(SoundTest, PlayFailsWhenTheOutputRefuses)
{
    AudioOutput::setSharedForTesting(std::make_shared<CapturingOutput>(false));
    auto sound = makeRamp();
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->play());
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SoundTest, InjectedFailures)
{
    const auto good = writeSound("Good.wav", ramp());
    const auto bad = writeSound("Bad.wav", ramp());
    // Both files hold the same ramp, so the path alone decides which one fails.
    const auto isBad = [](const std::string& path) { return path.ends_with("Bad.wav"); };

    SoundFailureInjection::setMakeFails(isBad);
    EXPECT_TRUE(Sound::make(good));
    EXPECT_EQ(Sound::make(bad), nullptr);

    // Without this reset `Sound::make(bad)` would still fail, and there would be no sound to try
    // the play failure on.
    SoundFailureInjection::reset();
    SoundFailureInjection::setPlayFails(isBad);
    auto goodSound = Sound::make(good);
    auto badSound = Sound::make(bad);
    ASSERT_TRUE(goodSound && badSound);
    EXPECT_TRUE(goodSound->play());
    EXPECT_FALSE(badSound->play());
    EXPECT_FALSE(badSound->isPlaying());

    SoundFailureInjection::reset();
    // The same `Sound` object plays now, so a failed `play` leaves it usable and the predicate is
    // asked at each attempt.
    EXPECT_TRUE(badSound->play());
}

} // namespace SoundTests
