#pragma once

#include "HVCoreScreenSaver/Sound/HVSoundPlayer.h"

#include <memory>

namespace platform {
class Sound;
}

namespace hv {

// A sound player over one platform sound; every member forwards to the sound.
// Owns the sound. [main thread]
class HVNativeSound final : public HVSoundPlayer {
public:
    explicit HVNativeSound(std::shared_ptr<platform::Sound> sound);
    ~HVNativeSound() override;

    bool isPlaying() const override;
    bool loops() const override;
    void setLoops(bool loops) override;
    float volume() const override;
    void setVolume(float volume) override;
    bool play() override;
    void stop() override;

private:
    const std::shared_ptr<platform::Sound> m_sound;
};

} // namespace hv
