#pragma once

#include <memory>
#include <string>

namespace platform {

class AudioOutput;
class Voice;
struct SoundData;

// A sound loaded whole from a file, played on the process's audio output
// (`AudioOutput::shared()`, chosen when the first sound plays).
// Owned by whoever made it; destroying a sound stops it.
// [main thread]
class Sound {
public:
    // Null when the file is missing, unreadable, not a sound, has no frames
    // or is beyond the decoder's limits (see `SoundFile`).
    static std::shared_ptr<Sound> make(const std::string& path);
    ~Sound();

    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Starts the sound from its beginning. False, with nothing changed, when
    // it is already playing or the output does not take it.
    bool play();
    // Ends playback; the next `play()` starts from the beginning.
    void stop();
    bool isPlaying() const;

    // Whether playback repeats until stopped; takes effect at once, also on a
    // sound that is playing (turning it off lets the current pass finish).
    void setLoops(bool loops);
    bool loops() const { return m_loops; }

    // Gain 0 … 1; values outside are clamped, and a value that is not a
    // number gives 0. Takes effect at once, also on a sound that is playing.
    void setVolume(float volume);
    float volume() const { return m_volume; }

    // Length of one pass in seconds.
    double duration() const;

    const std::string& path() const { return m_path; }

private:
    Sound(std::string path, std::shared_ptr<const SoundData> data);

    std::string m_path;
    std::shared_ptr<const SoundData> m_data;
    bool m_loops = false;
    float m_volume = 1.0f;
    // The current or last playback and the output that took it.
    std::shared_ptr<Voice> m_voice;
    std::shared_ptr<AudioOutput> m_output;
};

} // namespace platform
