/*
 * Builds mono sound by adding voices into a sample buffer, which can then be scaled to a peak and
 * written to a file. Oscillator, Noise and BandPass keep state and advance one step per call, so
 * the order of calls shapes the result. The envelopes depend only on the time passed in.
 */
#include "tools/EffectResources/Support/Synthesis.h"

#include "Platform/Audio/SoundData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <system_error>

namespace hvtools {

Signal::Signal(int sampleRate, double seconds)
    : m_rate(sampleRate)
    , m_samples(static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * sampleRate)), 0.0f)
{
}

void Signal::add(double start, double length, const std::function<double(double t)>& voice)
{
    // A negative start is moved to 0 and the voice still begins at t = 0. Samples past the end of
    // the signal are dropped, and overlapping voices add up.
    const auto first = static_cast<std::size_t>(std::max(0.0, std::round(start * m_rate)));
    const auto count = static_cast<std::size_t>(std::max(0.0, std::round(length * m_rate)));
    for (std::size_t i = 0; i < count && first + i < m_samples.size(); ++i)
        m_samples[first + i] += static_cast<float>(voice(static_cast<double>(i) / m_rate));
}

void Signal::normalize(double peak)
{
    float loudest = 0;
    for (const float s : m_samples)
        loudest = std::max(loudest, std::fabs(s));
    // Silence has no peak to scale by and stays as it is.
    if (loudest <= 0)
        return;
    const auto gain = static_cast<float>(peak / loudest);
    for (float& s : m_samples)
        s *= gain;
}

bool Signal::write(const std::filesystem::path& path, platform::SoundFileFormat format, const char* program) const
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    platform::SoundData data;
    data.sampleRate = m_rate;
    data.channels = 1;
    data.samples = m_samples;
    const auto written = platform::SoundFile::write(path.string(), data, format);
    if (!written) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", program, path.c_str(), written.error().description.c_str());
        return false;
    }
    return true;
}

double Oscillator::next(double frequency)
{
    const double value = std::sin(2 * std::numbers::pi * m_phase);
    m_phase += frequency / m_rate;
    // Keeps only the fraction of a turn, so 1.05 becomes 0.05; floor also brings a negative phase
    // back into range.
    m_phase -= std::floor(m_phase);
    return value;
}

double Noise::unit()
{
    // SplitMix64: a fixed sequence for a fixed seed.
    m_state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fill a double's precision exactly, so the result stays below 1.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double Noise::next()
{
    // Shares its sequence with unit(): an extra call to either shifts all later values for that
    // seed.
    return unit() * 2 - 1;
}

BandPass::BandPass(int sampleRate, double centre, double q)
{
    // Needs a non-zero `q`; a larger one narrows the band. Coefficients are divided by a0
    // beforehand, and the one for the previous input is zero, so process() leaves it out.
    const double w = 2 * std::numbers::pi * centre / sampleRate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    m_b0 = alpha / a0;
    m_b2 = -alpha / a0;
    m_a1 = -2 * std::cos(w) / a0;
    m_a2 = (1 - alpha) / a0;
}

double BandPass::process(double x)
{
    const double y = m_b0 * x + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    // The older values must be moved first, or both slots would hold the newest one.
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
}

double attackRelease(double t, double attack, double release, double length)
{
    if (t < 0 || t > length)
        return 0;
    double level = 1;
    if (attack > 0 && t < attack)
        level = std::sin(0.5 * std::numbers::pi * t / attack);
    if (release > 0 && t > length - release)
        level = std::min(level, std::sin(0.5 * std::numbers::pi * (length - t) / release));
    // Squaring the quarter sine gives a smooth start: halfway through the attack the level is 0.5.
    // Where attack and release overlap, the lower one wins.
    return level * level;
}

double percussive(double t, double attack, double decay)
{
    if (t < 0)
        return 0;
    if (attack > 0 && t < attack)
        return t / attack;
    // Starts from 1 where the attack ends and falls to about 0.37 after `decay` seconds.
    return std::exp(-(t - attack) / decay);
}

} // namespace hvtools
