#pragma once

#include "Platform/Audio/SoundData.h"

#include <atomic>
#include <cstddef>
#include <memory>

namespace platform {

// One playback of a sound's data: a playhead with its volume and loop flag.
// The owner of the sound changes volume and loop flag and stops the voice from
// any thread; only the output that plays the voice moves the playhead.
// A voice that has ended or been stopped never sounds again; playing the sound
// again makes a new voice.
class Voice {
public:
    Voice(std::shared_ptr<const SoundData> data, float volume, bool loops);

    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    void setVolume(float volume) { m_volume.store(volume, std::memory_order_relaxed); }
    float volume() const { return m_volume.load(std::memory_order_relaxed); }
    void setLoops(bool loops) { m_loops.store(loops, std::memory_order_relaxed); }
    bool loops() const { return m_loops.load(std::memory_order_relaxed); }

    void stop() { m_active.store(false, std::memory_order_release); }
    bool isActive() const { return m_active.load(std::memory_order_acquire); }

    const SoundData& data() const { return *m_data; }

    // [output thread] Moves the playhead by `seconds` of the sound without
    // producing samples: a silent output's way of keeping time.
    void advance(double seconds);

    // [output thread] Adds `frames` frames of this voice, scaled by its volume,
    // to the interleaved buffer `out` of `outChannels` channels at `outRate`
    // frames per second. Converts rate by linear interpolation and channel
    // count by duplicating mono, averaging down to mono, or taking channels
    // in order otherwise.
    void mixInto(float* out, std::size_t frames, int outRate, int outChannels);

private:
    // Moves the playhead by `sourceFrames`, wrapping when looping and ending
    // the voice at the end otherwise.
    void moveBy(double sourceFrames, bool loops);
    // The sample of output channel `outChannel` at the playhead.
    float sampleAtPlayhead(int outChannel, int outChannels, bool loops) const;
    float sourceSample(std::size_t frame, int outChannel, int outChannels) const;

    std::shared_ptr<const SoundData> m_data;
    std::atomic<float> m_volume;
    std::atomic<bool> m_loops;
    std::atomic<bool> m_active { true };
    double m_position = 0.0; // in source frames, always below the frame count while active
};

} // namespace platform
