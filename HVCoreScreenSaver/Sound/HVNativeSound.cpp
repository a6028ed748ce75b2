/*
 * Adapts a platform sound to the interface the audio controller plays through. It keeps no state
 * of its own and uses the pointer unchecked, so the sound given must not be null.
 */
#include "HVCoreScreenSaver/Sound/HVNativeSound.h"

#include "Platform/Audio/Sound.h"

namespace hv {

HVNativeSound::HVNativeSound(std::shared_ptr<platform::Sound> sound) : m_sound(std::move(sound)) { }
HVNativeSound::~HVNativeSound() = default;

bool HVNativeSound::isPlaying() const { return m_sound->isPlaying(); }
bool HVNativeSound::loops() const { return m_sound->loops(); }
void HVNativeSound::setLoops(bool loops) { m_sound->setLoops(loops); }
float HVNativeSound::volume() const { return m_sound->volume(); }
void HVNativeSound::setVolume(float volume) { m_sound->setVolume(volume); }
bool HVNativeSound::play() { return m_sound->play(); }
void HVNativeSound::stop() { m_sound->stop(); }

} // namespace hv
