#pragma once

#include "Platform/Audio/AudioOutput.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// An output without a device. Voices play by the clock: a voice sounds for
// its sound's duration after it starts, a looping voice until it is stopped.
// Time moves only when the output is asked something, so a test that drives
// the clock decides exactly when a sound ends.
class SilentAudioOutput final : public AudioOutput {
public:
    // Seconds on a clock that never goes back; a clock that does go back
    // holds time still until it passes its earlier reading again.
    using Clock = std::function<double()>;

    // The monotonic system clock when `clock` is empty.
    static std::shared_ptr<SilentAudioOutput> make(Clock clock = {});

    bool start(std::shared_ptr<Voice> voice) override;
    bool isPlaying(const Voice& voice) override;
    void catchUp() override;
    std::string name() const override { return "silent"; }

private:
    explicit SilentAudioOutput(Clock clock);
    // Advances every voice to the clock's current reading and forgets those
    // that ended.
    void catchUpLocked();

    Clock m_clock;
    std::mutex m_lock;
    double m_lastReading = 0.0;
    std::vector<std::shared_ptr<Voice>> m_voices;
};

} // namespace platform
