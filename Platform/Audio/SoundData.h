#pragma once

#include <cstddef>
#include <vector>

namespace platform {

// Decoded sound: interleaved 32-bit float samples in -1 … 1, `channels`
// samples per frame, `sampleRate` frames per second.
struct SoundData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    std::size_t frameCount() const
    {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }

    // Seconds of sound; 0 for data without frames or rate.
    double duration() const
    {
        return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0;
    }
};

} // namespace platform
