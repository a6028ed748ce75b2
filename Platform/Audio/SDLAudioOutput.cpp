/*
 * Plays voices through SDL, whose audio thread calls back whenever the device needs more frames.
 * Starting a voice only puts it in a list; the callback mixes the listed voices into SDL's buffer
 * and drops those no longer active. Both threads use the list, so `m_lock` guards it. The rate and
 * channel count need no lock: they are set before the device is unpaused and not written again.
 */
#include "Platform/Audio/SDLAudioOutput.h"

#include "Platform/Audio/Voice.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace platform {

namespace {

// Drivers that accept audio without sounding it; they are no better than the
// silent sink and the disk driver writes a file.
bool isPretendDriver(const char* driver)
{
    // SDL gives null when no driver is current; that counts as a pretend driver too.
    const std::string_view name = driver ? driver : "";
    return name.empty() || name == "dummy" || name == "disk";
}

// ALSA writes its own lines to standard error when it finds no card, which
// is how SDL learns there is no device; the log is ours alone, and a device
// that does not open is reported by SDL's answer and ends in the silent sink.
void ignoreALSAMessage(const char*, int, const char*, int, const char*, ...) { }

} // namespace

SDLAudioOutput::Surroundings SDLAudioOutput::Surroundings::ofThisProcess()
{
    return {
        [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            return value && *value ? std::optional<std::string> { value } : std::nullopt;
        },
        [](const std::string& path) { return ::access(path.c_str(), F_OK) == 0; },
    };
}

bool SDLAudioOutput::soundSystemMayExist(const Surroundings& around)
{
    for (const char* name : { "SDL_AUDIODRIVER", "PULSE_SERVER", "PIPEWIRE_REMOTE", "ALSA_CONFIG_PATH", "AUDIODEV" }) {
        // Being set is enough, even if the name leads nowhere: a wrong yes costs one failed
        // opening, a wrong no would lose the sound.
        if (around.environment(name))
            return true;
    }
    std::vector<std::string> places { "/dev/snd", "/dev/dsp", "/etc/asound.conf", "/var/run/pulse/native" };
    if (const auto runtime = around.environment("XDG_RUNTIME_DIR")) {
        places.push_back(*runtime + "/pulse/native");
        places.push_back(*runtime + "/pipewire-0");
    }
    if (const auto runtime = around.environment("PIPEWIRE_RUNTIME_DIR"))
        places.push_back(*runtime + "/pipewire-0");
    if (const auto home = around.environment("HOME")) {
        places.push_back(*home + "/.asoundrc");
        places.push_back(*home + "/.config/pulse/client.conf");
    }
    return std::any_of(places.begin(), places.end(), around.exists);
}

std::shared_ptr<SDLAudioOutput> SDLAudioOutput::make()
{
    // The constructor is private, so `std::make_shared` cannot reach it. When opening fails,
    // dropping this pointer runs the destructor, which undoes whatever part succeeded.
    std::shared_ptr<SDLAudioOutput> output(new SDLAudioOutput);
    if (!output->open())
        return nullptr;
    return output;
}

bool SDLAudioOutput::open()
{
    // Installed before SDL starts, because starting its audio may already make ALSA look for
    // cards.
    snd_lib_error_set_handler(&ignoreALSAMessage);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // Recorded before the checks below can fail, so that the destructor pairs this start with a
    // quit.
    m_subsystemStarted = true;
    if (isPretendDriver(SDL_GetCurrentAudioDriver()))
        return false;

    SDL_AudioSpec wanted {};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &SDLAudioOutput::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained {};
    // Rate and channel count may come back different from those wanted, and mixing then follows
    // the device: one that runs at 44100 sets `m_rate` to 44100. The sample format may not change,
    // since the callback treats the buffer as floats.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (m_device == 0 || obtained.format != AUDIO_F32SYS || obtained.freq < 1 || obtained.channels < 1)
        return false;
    m_rate = obtained.freq;
    m_channels = obtained.channels;
    // SDL opens a device paused. Unpausing comes last because the callback divides by a frame size
    // made from `m_channels`, which is zero until stored above.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

SDLAudioOutput::~SDLAudioOutput()
{
    // Closing waits for a running callback, so nothing touches this object after.
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    if (m_subsystemStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SDLAudioOutput::start(std::shared_ptr<Voice> voice)
{
    // A voice that is not active would be dropped at the next mix, so it is refused here and the
    // caller learns of it.
    if (!voice || !voice->isActive())
        return false;
    std::lock_guard guard { m_lock };
    m_voices.push_back(std::move(voice));
    return true;
}

bool SDLAudioOutput::isPlaying(const Voice& voice)
{
    // Asks the voice alone and does not check that it is in this output's list.
    return voice.isActive();
}

void SDLAudioOutput::fill(void* self, std::uint8_t* stream, int length)
{
    // SDL does not clear the buffer beforehand; with no voices, these zeros are what is heard.
    std::memset(stream, 0, static_cast<std::size_t>(std::max(length, 0)));
    auto& output = *static_cast<SDLAudioOutput*>(self);
    const auto frameBytes = sizeof(float) * static_cast<std::size_t>(output.m_channels);
    // Turns bytes into whole frames: with two channels a frame takes 8 bytes, so 8192 bytes are
    // 1024 frames.
    output.mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(std::max(length, 0)) / frameBytes);
}

void SDLAudioOutput::mix(float* out, std::size_t frames)
{
    {
        std::lock_guard guard { m_lock };
        for (const auto& voice : m_voices)
            voice->mixInto(out, frames, m_rate, m_channels);
        std::erase_if(m_voices, [](const auto& voice) { return !voice->isActive(); });
    }
    // The limit applies to the finished mix, not to single voices: a sample that reaches 1.5
    // becomes 1.0. The buffer belongs to this callback alone, so the lock is already released.
    const auto count = frames * static_cast<std::size_t>(m_channels);
    for (std::size_t index = 0; index < count; ++index)
        out[index] = std::clamp(out[index], -1.0f, 1.0f);
}

} // namespace platform
