/*
 * Turns the sound names of each frame into playing sounds. advance is the entry point: it settles
 * the gain, then either stops everything or passes the loop and the events to start, which checks
 * the cooldown, fetches the player and plays it. Players are loaded on first use and kept, and
 * names that failed are remembered for the controller's lifetime. stop clears only the cooldown
 * history, so a stopped controller can go on with its loaded players.
 */
#include "HVCoreScreenSaver/Sound/HVAudioController.h"

#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "HVCoreScreenSaver/Sound/HVNativeSound.h"
#include "Platform/Audio/Sound.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/TextUtilities.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hv {

namespace {

// A failure and the silent fallback that follows it, both in the "audio" category.
void reportAudio(const std::shared_ptr<platform::Bundle>& bundle, const std::string& reason, const std::string& name,
    const std::string& failureAction)
{
    HVDiagnostics::Failure failure;
    failure.category = "audio";
    failure.reason = reason;
    failure.resource = name;
    failure.action = failureAction;
    HVDiagnostics::failure(bundle, failure);

    HVDiagnostics::Recovery recovery;
    recovery.category = "audio";
    recovery.reason = reason;
    recovery.resource = name;
    recovery.action = "silent-fallback-active";
    HVDiagnostics::recovery(bundle, recovery);
}

float gainForVolume(float volume)
{
    // This test must precede the clamp, which would let NaN through and turn infinity into 1
    // rather than the fallback.
    if (!std::isfinite(volume))
        return HVAudioController::fallbackGain;
    return std::clamp(volume, 0.0f, 1.0f);
}

// The distinct names in ascending order of their canonical forms (Unicode
// scalar order, which UTF-8 byte order gives), the first spelling of each kept.
std::vector<std::string> distinctSorted(const std::vector<std::string>& names)
{
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (const auto& name : names) {
        // Names are compared in composed form, so an accented letter written as one character or
        // as letter plus accent counts as one sound. The caller's spelling is what is returned,
        // since players are looked up by it.
        std::string canonical = platform::normalizeNFC(name);
        auto same = [&](const auto& entry) { return entry.first == canonical; };
        if (std::none_of(keyed.begin(), keyed.end(), same))
            keyed.emplace_back(std::move(canonical), name);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(keyed.size());
    for (auto& entry : keyed)
        sorted.push_back(std::move(entry.second));
    return sorted;
}

} // namespace

HVAudioController::HVAudioController(std::shared_ptr<platform::Bundle> diagnosticBundle, Loader load)
    : m_load(std::move(load))
    , m_diagnosticBundle(std::move(diagnosticBundle))
{
}

HVAudioController::HVAudioController(std::shared_ptr<platform::Bundle> bundle)
    : HVAudioController(bundle, bundleLoader(bundle))
{
}

HVAudioController::~HVAudioController() { stop(); }

HVAudioController::Loader HVAudioController::bundleLoader(std::shared_ptr<platform::Bundle> bundle)
{
    return [bundle = std::move(bundle)](const std::string& name) -> std::shared_ptr<HVSoundPlayer> {
        if (!bundle)
            return nullptr;
        // The name is the full resource name, so no separate extension is given.
        if (auto path = bundle->pathForResource(name, {})) {
            if (auto sound = platform::Sound::make(*path))
                return std::make_shared<HVNativeSound>(std::move(sound));
        }
        reportAudio(bundle, "audioUnavailable", name, "continue-without-this-sound");
        return nullptr;
    };
}

std::shared_ptr<HVSoundPlayer> HVAudioController::player(const std::string& name)
{
    // Refused sounds are turned away here, although their player is still held in m_players.
    if (m_failed.contains(name))
        return nullptr;
    // The name is marked as attempted before loading, so a missing sound is looked up, and
    // reported by the bundle loader, only once.
    if (m_attempted.insert(name).second && m_load) {
        if (auto loaded = m_load(name)) {
            // applyGain reaches only players already held, so a new one takes the current gain
            // here.
            loaded->setVolume(m_volume);
            m_players[name] = std::move(loaded);
        }
    }
    auto found = m_players.find(name);
    return found == m_players.end() ? nullptr : found->second;
}

void HVAudioController::applyGain(float gain)
{
    if (!std::isnan(m_volume) && gain == m_volume)
        return;
    m_volume = gain;
    for (auto& [name, player] : m_players)
        player->setVolume(gain);
}

// With a last start at tick 100 and a cooldown of 10, tick 109 is blocked and tick 110 is not.
// Testing the order first also keeps the unsigned subtraction from wrapping when the tick is
// lower.
bool HVAudioController::isBlocked(const std::string& name, std::uint64_t tick, std::uint64_t cooldown) const
{
    auto found = m_last.find(name);
    if (found == m_last.end())
        return false;
    // A tick below the last start (the frame index went back to 0) never blocks.
    return tick >= found->second && tick - found->second < cooldown;
}

void HVAudioController::start(const std::string& name, bool loops, std::uint64_t tick, std::uint64_t cooldown)
{
    if (isBlocked(name, tick, cooldown))
        return;
    auto sound = player(name);
    // A sound still playing is left to run, which lets advance name the same loop on every frame
    // without restarting it.
    if (!sound || sound->isPlaying())
        return;
    sound->setLoops(loops);
    if (!sound->play()) {
        playbackFailed(name);
        return;
    }
    // Recorded only after a successful start, so the cooldown counts from there and not from
    // skipped attempts.
    m_last[name] = tick;
    m_playCount += 1;
}

void HVAudioController::advance(const std::vector<std::string>& events, const std::optional<std::string>& loop, bool enabled,
    std::uint64_t tick, std::uint64_t cooldown, float volume)
{
    const float gain = gainForVolume(volume);
    applyGain(gain);
    if (!enabled || !(gain > 0.0f)) {
        stop();
        return;
    }
    if (loop)
        start(*loop, true, tick, cooldown);
    // A skipped name still takes one of the places of this frame.
    auto considered = distinctSorted(events);
    // Names beyond the third in sorted order are dropped, not kept for the next frame.
    if (considered.size() > maximumEventsPerFrame)
        considered.resize(maximumEventsPerFrame);
    for (const auto& name : considered)
        start(name, false, tick, cooldown);
}

void HVAudioController::playbackFailed(const std::string& name)
{
    m_failed.insert(name);
    if (m_diagnosticBundle)
        reportAudio(m_diagnosticBundle, "audioPlaybackFailed", name, "disable-this-sound");
}

void HVAudioController::stop()
{
    for (auto& [name, player] : m_players)
        player->stop();
    // Without this, a sound stopped in mid cooldown would stay blocked when sound is enabled
    // again.
    m_last.clear();
}

std::int64_t HVAudioController::activeCount() const
{
    return static_cast<std::int64_t>(
        std::count_if(m_players.begin(), m_players.end(), [](const auto& entry) { return entry.second->isPlaying(); }));
}

} // namespace hv
