#pragma once

#include <memory>
#include <string>

namespace platform {

class Voice;

// Where sounds go: a sound device, or a silent sink that only keeps time.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // [any thread] Starts playing `voice` from its playhead; false when this
    // output cannot take it. The output keeps the voice until it ends or is
    // stopped.
    virtual bool start(std::shared_ptr<Voice> voice) = 0;

    // [any thread] Whether `voice` is still sounding on this output.
    virtual bool isPlaying(const Voice& voice) = 0;

    // [any thread] Brings every voice's playhead up to now, so that a change
    // of a voice's loop flag applies from this moment on. A device moves
    // playheads as it plays and has nothing to do.
    virtual void catchUp() { }

    // [any thread] A short name for diagnostics: "sdl" or "silent".
    virtual std::string name() const = 0;

    // [any thread] The process's output, chosen on first use: the silent sink
    // when the environment variable HV_AUDIO_DRIVER is "silent" or nothing a
    // sound device could be reached through is there, otherwise the sound
    // device when one opens, otherwise the silent sink.
    static std::shared_ptr<AudioOutput> shared();

    // [any thread] Replaces the process's output; null makes the next call of
    // `shared()` choose again. Sounds already playing keep their output.
    static void setSharedForTesting(std::shared_ptr<AudioOutput> output);

    // [any thread] The choice `shared()` makes, made afresh.
    static std::shared_ptr<AudioOutput> makeDefault();
};

} // namespace platform
