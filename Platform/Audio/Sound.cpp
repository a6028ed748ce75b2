/*
 * Loads a sound once and plays it through the process's shared output. The decoded samples are
 * constant and shared, and each successful start hands the output a new voice over them, which is
 * why playback begins at the start. The sound keeps that voice, so later changes of loop flag or
 * volume reach it while it plays.
 */
#include "Platform/Audio/Sound.h"

#include "Platform/Audio/AudioOutput.h"
#include "Platform/Audio/SoundFailureInjection.h"
#include "Platform/Audio/SoundFile.h"
#include "Platform/Audio/Voice.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<Sound> Sound::make(const std::string& path)
{
    if (SoundFailureInjection::makeFails(path))
        return nullptr;
    auto data = SoundFile::read(path, SoundFile::Limits {}, SoundFile::Storage::smallestExact);
    if (!data)
        return nullptr;
    auto shared = std::make_shared<const SoundData>(std::move(data).value());
    return std::shared_ptr<Sound>(new Sound(path, std::move(shared)));
}

Sound::Sound(std::string path, std::shared_ptr<const SoundData> data)
    : m_path(std::move(path))
    , m_data(std::move(data))
{
}

Sound::~Sound()
{
    stop();
}

bool Sound::play()
{
    if (isPlaying() || SoundFailureInjection::playFails(m_path))
        return false;
    auto output = AudioOutput::shared();
    auto voice = std::make_shared<Voice>(m_data, m_volume, m_loops);
    // The members below are replaced only after the output has taken the voice, so a refusal
    // leaves the previous playback's state alone.
    if (!output || !output->start(voice))
        return false;
    m_voice = std::move(voice);
    m_output = std::move(output);
    return true;
}

void Sound::stop()
{
    if (m_voice)
        m_voice->stop();
}

bool Sound::isPlaying() const
{
    return m_voice && m_output && m_output->isPlaying(*m_voice);
}

void Sound::setLoops(bool loops)
{
    m_loops = loops;
    if (!m_voice)
        return;
    // Time already played counts under the old flag.
    if (m_output)
        m_output->catchUp();
    m_voice->setLoops(loops);
}

void Sound::setVolume(float volume)
{
    // NaN is tested first because `std::clamp` would let it through.
    m_volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (m_voice)
        m_voice->setVolume(m_volume);
}

double Sound::duration() const
{
    return m_data->duration();
}

} // namespace platform
