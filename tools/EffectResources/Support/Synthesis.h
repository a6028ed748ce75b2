#pragma once

#include "Platform/Audio/SoundFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace hvtools {

// Mono sound made sample by sample at a fixed rate. Every building block
// below is deterministic, so the build writes the same files every time.
class Signal {
public:
    Signal(int sampleRate, double seconds);

    int sampleRate() const { return m_rate; }
    std::size_t size() const { return m_samples.size(); }
    double seconds() const { return static_cast<double>(m_samples.size()) / m_rate; }
    double time(std::size_t i) const { return static_cast<double>(i) / m_rate; }
    float& operator[](std::size_t i) { return m_samples[i]; }
    float operator[](std::size_t i) const { return m_samples[i]; }
    const std::vector<float>& samples() const { return m_samples; }

    // Adds `voice(t)` to every sample from `start` seconds on, for `length` seconds.
    void add(double start, double length, const std::function<double(double t)>& voice);
    // Scales so the loudest sample has magnitude `peak`.
    void normalize(double peak);

    // Writes 16-bit samples in `format`; says why on standard error on failure.
    bool write(const std::filesystem::path& path, platform::SoundFileFormat format, const char* program) const;

private:
    int m_rate;
    std::vector<float> m_samples;
};

// A sine whose frequency may change over time: the phase is accumulated, so
// glides stay smooth. Call next() once per sample.
class Oscillator {
public:
    explicit Oscillator(int sampleRate, double phase = 0) : m_rate(sampleRate), m_phase(phase) { }
    // The next sample of a sine at `frequency` Hz.
    double next(double frequency);
    // The phase in turns (0...1) after the last sample.
    double phase() const { return m_phase; }

private:
    int m_rate;
    double m_phase;
};

// Seeded white noise in -1...1.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : m_state(seed) { }
    double next();
    // Uniform in [0, 1).
    double unit();

private:
    std::uint64_t m_state;
};

// A two-pole resonant band-pass (constant peak gain), for shaping noise into
// breath, rasps and clicks.
class BandPass {
public:
    BandPass(int sampleRate, double centre, double q);
    double process(double x);

private:
    double m_b0 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// Envelopes of one note, 0...1.
// Rises over `attack` seconds, holds, and falls over `release` seconds to end at `length`.
double attackRelease(double t, double attack, double release, double length);
// Rises over `attack`, then decays exponentially with time constant `decay`.
double percussive(double t, double attack, double decay);

} // namespace hvtools
