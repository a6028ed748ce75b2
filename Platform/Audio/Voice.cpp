/*
 * Plays sound data by stepping a fractional playhead through its frames and adding the
 * interpolated, volume-scaled result to an output buffer. Mixing and silent advancing both end in
 * moveBy(), the one place where the position changes and a voice runs out. The position is a plain
 * double used by the output thread, while volume, loop flag and active flag are atomics that other
 * threads may set.
 */
#include "Platform/Audio/Voice.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Null data, no frames or no sample rate starts the voice ended, so the mixing code may
// dereference the data and subtract one from the frame count.
Voice::Voice(std::shared_ptr<const SoundData> data, float volume, bool loops)
    : m_data(std::move(data))
    , m_volume(volume)
    , m_loops(loops)
    , m_active(m_data && m_data->frameCount() > 0 && m_data->sampleRate > 0)
{
}

void Voice::advance(double seconds)
{
    // The negated comparison also turns away NaN.
    if (!isActive() || !(seconds > 0.0))
        return;
    moveBy(seconds * m_data->sampleRate, loops());
}

void Voice::moveBy(double sourceFrames, bool loops)
{
    const auto length = static_cast<double>(m_data->frameCount());
    m_position += sourceFrames;
    if (m_position < length)
        return;
    // The remainder handles a step longer than the sound: position 250 in 100 frames becomes 50.
    // An infinite or NaN position has no remainder and ends the voice.
    if (loops && std::isfinite(m_position))
        m_position = std::fmod(m_position, length);
    else
        stop();
}

float Voice::sourceSample(std::size_t frame, int outChannel, int outChannels) const
{
    const auto channels = m_data->channels;
    const std::size_t first = frame * static_cast<std::size_t>(channels);
    const auto at = [&](int channel) { return m_data->sample(first + static_cast<std::size_t>(channel)); };
    if (channels == outChannels)
        return at(outChannel);
    if (channels == 1)
        return at(0);
    if (outChannels == 1) {
        float sum = 0.0f;
        for (int channel = 0; channel < channels; ++channel)
            sum += at(channel);
        return sum / static_cast<float>(channels);
    }
    return outChannel < channels ? at(outChannel) : 0.0f;
}

float Voice::sampleAtPlayhead(int outChannel, int outChannels, bool loops) const
{
    const auto last = m_data->frameCount() - 1;
    // The playhead stays below the frame count; the clamp keeps the
    // conversion defined whatever happens to it.
    const double whole = std::floor(std::clamp(m_position, 0.0, static_cast<double>(last)));
    const auto frame = static_cast<std::size_t>(whole);
    // After the last frame a looping voice blends toward frame 0, which smooths the seam;
    // otherwise the last frame is held.
    const auto next = frame < last ? frame + 1 : (loops ? 0 : last);
    const auto fraction = static_cast<float>(m_position - whole);
    const float from = sourceSample(frame, outChannel, outChannels);
    const float to = sourceSample(next, outChannel, outChannels);
    return from + (to - from) * fraction;
}

void Voice::mixInto(float* out, std::size_t frames, int outRate, int outChannels)
{
    if (!isActive() || outRate < 1 || outChannels < 1)
        return;
    const float gain = volume();
    // Source frames per output frame: 44100 played at 48000 gives 0.91875.
    const double step = static_cast<double>(m_data->sampleRate) / outRate;
    for (std::size_t index = 0; index < frames && isActive(); ++index) {
        // Read per frame so that turning looping off lets the current pass end.
        const bool looping = loops();
        float* frame = out + index * static_cast<std::size_t>(outChannels);
        for (int channel = 0; channel < outChannels; ++channel)
            frame[channel] += gain * sampleAtPlayhead(channel, outChannels, looping);
        moveBy(step, looping);
    }
}

} // namespace platform
