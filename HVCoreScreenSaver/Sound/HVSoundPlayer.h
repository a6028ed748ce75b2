#pragma once

#include "Platform/Foundation/Export.h"

namespace hv {

// One playable sound as the audio controller sees it. The controller owns the
// players it was given; tests hand it players of their own. [main thread]
class HV_EXPORT HVSoundPlayer {
public:
    virtual ~HVSoundPlayer() = default;

    virtual bool isPlaying() const = 0;
    // True repeats the sound until it is stopped.
    virtual bool loops() const = 0;
    virtual void setLoops(bool loops) = 0;
    // Gain 0 ... 1.
    virtual float volume() const = 0;
    virtual void setVolume(float volume) = 0;
    // True when the sound started.
    virtual bool play() = 0;
    virtual void stop() = 0;
};

} // namespace hv
