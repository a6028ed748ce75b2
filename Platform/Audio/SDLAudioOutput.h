#pragma once

#include "Platform/Audio/AudioOutput.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The sound device, through SDL's audio subsystem: a callback on SDL's audio
// thread mixes every playing voice into 32-bit float frames at the device's
// rate and channel count.
class SDLAudioOutput final : public AudioOutput {
public:
    // Null when SDL's audio subsystem does not start, when its driver only
    // pretends ("dummy", "disk"), or when no device opens in float format.
    static std::shared_ptr<SDLAudioOutput> make();
    ~SDLAudioOutput() override;

    // What a process can see of the sound systems around it.
    struct Surroundings {
        // The value of an environment variable; nothing when unset or empty.
        std::function<std::optional<std::string>(const char* name)> environment;
        std::function<bool(const std::string& path)> exists;
        // This process's environment and file system.
        static Surroundings ofThisProcess();
    };
    // Whether anything SDL's audio could sound through may be there: a
    // driver or server named in the environment, a sound server's socket
    // (PulseAudio's, PipeWire's), a sound card's devices (ALSA's, OSS's) or
    // an ALSA or PulseAudio configuration that could lead elsewhere. Without
    // any, starting SDL's audio would only load SDL with the clients it is
    // linked to (PulseAudio's, ALSA's, D-Bus: several megabytes) to find
    // no device.
    static bool soundSystemMayExist(const Surroundings& around);

    SDLAudioOutput(const SDLAudioOutput&) = delete;
    SDLAudioOutput& operator=(const SDLAudioOutput&) = delete;

    bool start(std::shared_ptr<Voice> voice) override;
    bool isPlaying(const Voice& voice) override;
    std::string name() const override { return "sdl"; }

private:
    SDLAudioOutput() = default;
    bool open();
    static void fill(void* self, std::uint8_t* stream, int length);
    // [audio thread] Mixes into `out` and forgets voices that ended.
    void mix(float* out, std::size_t frames);

    std::uint32_t m_device = 0;
    bool m_subsystemStarted = false;
    int m_rate = 0;
    int m_channels = 0;
    std::mutex m_lock;
    std::vector<std::shared_ptr<Voice>> m_voices;
};

} // namespace platform
