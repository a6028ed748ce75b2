#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Decoded sound: interleaved samples in -1 … 1, `channels` samples per
// frame, `sampleRate` frames per second. The samples are held either as
// 32-bit floats in `samples`, or, for a sound stored with 16-bit samples, as
// those integers in `pcm16` (value / 32768, exactly the float a decoder
// gives for them) at half the memory; only one of the two is filled.
struct SoundData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;
    std::vector<std::int16_t> pcm16 {};

    std::size_t sampleCount() const { return pcm16.empty() ? samples.size() : pcm16.size(); }

    // Sample `index` of the interleaved samples, below sampleCount().
    float sample(std::size_t index) const
    {
        return pcm16.empty() ? samples[index] : static_cast<float>(pcm16[index]) * (1.0f / 32768.0f);
    }

    std::size_t frameCount() const
    {
        return channels > 0 ? sampleCount() / static_cast<std::size_t>(channels) : 0;
    }

    // Seconds of sound; 0 for data without frames or rate.
    double duration() const
    {
        return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0;
    }
};

} // namespace platform
