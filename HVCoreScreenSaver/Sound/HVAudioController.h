#pragma once

#include "HVCoreScreenSaver/Sound/HVSoundPlayer.h"
#include "Platform/Foundation/Export.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

// Plays an effect's sounds: one looping background sound and the short event
// sounds a renderer names for each new frame. Each sound is loaded once, the
// gain is pushed to the players only when it changes, repeated plays of one
// sound are spaced by a cooldown in frames, at most three event sounds start
// per frame, and a sound that refuses to play is given up for good.
// Sound names are full resource names, extension included ("Crickets.wav").
// Owns its players; destroying the controller stops them. [main thread]
class HV_EXPORT HVAudioController {
public:
    // Makes the player of a sound, or nothing.
    using Loader = std::function<std::shared_ptr<HVSoundPlayer>(const std::string& name)>;

    // Most event sounds started in one frame.
    static constexpr std::size_t maximumEventsPerFrame = 3;
    // Gain used when the requested volume is not a finite number.
    static constexpr float fallbackGain = 0.7f;

    // Playback failures are reported for `diagnosticBundle`; none: not reported.
    HVAudioController(std::shared_ptr<platform::Bundle> diagnosticBundle, Loader load);
    // Finds each sound in `bundle` by its full resource name and reports
    // missing or unreadable sounds and playback failures for that bundle.
    explicit HVAudioController(std::shared_ptr<platform::Bundle> bundle);
    ~HVAudioController();

    HVAudioController(const HVAudioController&) = delete;
    HVAudioController& operator=(const HVAudioController&) = delete;

    // One new frame: applies the gain, then starts the loop sound and up to
    // three event sounds that are neither in their cooldown nor playing.
    // Disabled sound or a gain of 0 stops everything instead.
    void advance(const std::vector<std::string>& events, const std::optional<std::string>& loop, bool enabled,
        std::uint64_t tick, std::uint64_t cooldown, float volume);
    // Stops every player and forgets the cooldown history.
    void stop();

    // Held players playing now.
    std::int64_t activeCount() const;
    // Successful starts since creation.
    std::int64_t playCount() const { return m_playCount; }
    // The gain last applied to the players.
    float volume() const { return m_volume; }

    // The loader of a controller over `bundle`, as the bundle constructor uses it.
    static Loader bundleLoader(std::shared_ptr<platform::Bundle> bundle);

private:
    std::shared_ptr<HVSoundPlayer> player(const std::string& name);
    bool isBlocked(const std::string& name, std::uint64_t tick, std::uint64_t cooldown) const;
    // Starts the sound unless it is blocked, missing or playing.
    void start(const std::string& name, bool loops, std::uint64_t tick, std::uint64_t cooldown);
    void playbackFailed(const std::string& name);
    void applyGain(float gain);

    Loader m_load;
    std::shared_ptr<platform::Bundle> m_diagnosticBundle;
    std::map<std::string, std::shared_ptr<HVSoundPlayer>> m_players;
    std::set<std::string> m_attempted;
    std::set<std::string> m_failed;
    std::map<std::string, std::uint64_t> m_last;
    std::int64_t m_playCount = 0;
    float m_volume = 1.0f;
};

} // namespace hv
