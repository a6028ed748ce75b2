/*
 * Keeps time for sounds without a device or a thread of its own. Starting a voice, asking about
 * one and catching up each take the lock, then move the listed voices on by the time since the
 * last reading. Voices that have ended leave the list in the same step.
 */
#include "Platform/Audio/SilentAudioOutput.h"

#include "Platform/Audio/Voice.h"

#include <algorithm>
#include <chrono>

namespace platform {

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::shared_ptr<SilentAudioOutput> SilentAudioOutput::make(Clock clock)
{
    return std::shared_ptr<SilentAudioOutput>(new SilentAudioOutput(clock ? std::move(clock) : Clock { steadySeconds }));
}

SilentAudioOutput::SilentAudioOutput(Clock clock)
    : m_clock(std::move(clock))
    , m_lastReading(m_clock())
{
}

void SilentAudioOutput::catchUpLocked()
{
    const double now = m_clock();
    const double elapsed = now - m_lastReading;
    // The last reading stays as it was when time has not advanced: readings of 10, 8 and 11 move
    // voices by one second in all.
    if (!(elapsed > 0.0))
        return;
    m_lastReading = now;
    for (const auto& voice : m_voices)
        voice->advance(elapsed);
    std::erase_if(m_voices, [](const auto& voice) { return !voice->isActive(); });
}

void SilentAudioOutput::catchUp()
{
    std::lock_guard guard { m_lock };
    catchUpLocked();
}

bool SilentAudioOutput::start(std::shared_ptr<Voice> voice)
{
    if (!voice || !voice->isActive())
        return false;
    std::lock_guard guard { m_lock };
    // Must come before the voice is added. With a last reading of 10 and a start at 15, the new
    // voice would otherwise skip its first five seconds.
    catchUpLocked();
    m_voices.push_back(std::move(voice));
    return true;
}

bool SilentAudioOutput::isPlaying(const Voice& voice)
{
    std::lock_guard guard { m_lock };
    catchUpLocked();
    return voice.isActive();
}

} // namespace platform
