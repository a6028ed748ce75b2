// Makes the Duskwatch images and sounds:
//   DuskwatchResources <output-folder>
// writes EyesBig.tiff (192 x 320 points at 144 dpi: five kinds of eyes in
// rows 0...4 from the bottom, three blink stages in columns 0 open, 1 half
// shut, 2 shut; the picture is in the alpha channel, the effect tints it),
// the calls HootOwl3.wav, DogHowl2.wav, Frog.wav, HyenaCall.wav,
// CoyoteBark.wav and the loop Crickets.wav, whose end joins its start.

#include "tools/EffectResources/Support/Generator.h"
#include "tools/EffectResources/Support/SpriteCanvas.h"
#include "tools/EffectResources/Support/Synthesis.h"
#include "tools/EffectResources/Support/TIFFFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

namespace {

using hvtools::Shade;
using hvtools::Signal;
using hvtools::smoothstep;
constexpr const char* program = "DuskwatchResources";
constexpr double pi = std::numbers::pi;
constexpr double cell = 64;
constexpr int sampleRate = 44100;

enum class Pupil { round, horizontal, vertical };

// One kind of eyes: half the distance between them, the eye's radii, its
// slant (outer corners up), the pupil's shape and size, and how far it glows.
struct EyeKind {
    double separation;
    double rx, ry;
    double slant;
    Pupil pupil;
    double pupilX, pupilY;
    double glow;
};

const std::array<EyeKind, 5> kinds { {
    { 12.5, 9.5, 9.5, 0.0, Pupil::round, 4.6, 4.6, 5.0 },         // owl: big round eyes close together
    { 14.0, 8.0, 5.2, 0.12, Pupil::round, 2.8, 2.8, 4.0 },         // dog: almond eyes
    { 16.0, 7.5, 7.0, 0.0, Pupil::horizontal, 5.0, 1.7, 3.5 },     // frog: bulging, a bar of a pupil
    { 18.0, 5.2, 5.2, 0.0, Pupil::round, 1.9, 1.9, 6.0 },          // hyena: small, wide apart, bright
    { 15.0, 8.5, 3.6, 0.32, Pupil::vertical, 1.1, 3.2, 4.0 },      // coyote: narrow and slanted
} };

// The alpha of one eye at (x, y) relative to its centre, `open` being the
// visible fraction of its height between the lids (0 shut ... 1 open).
double eyeAlpha(const EyeKind& kind, double x, double y, double slant, double open)
{
    // Into the eye's own frame, turned by its slant.
    const double c = std::cos(slant), s = std::sin(slant);
    const double ex = c * x + s * y;
    const double ey = -s * x + c * y;
    const double d = std::hypot(ex / kind.rx, ey / kind.ry); // 1 on the eye's edge
    // The lids: a band of half-height `open * ry` around the middle, never
    // quite closed, so a shut eye is a glowing slit.
    const double lid = std::max(open, 0.09) * kind.ry;
    const double inLids = 1 - smoothstep(lid - 0.6, lid + 0.6, std::fabs(ey));
    double alpha = 0;
    if (d < 1) {
        const double p = std::hypot(ex / kind.pupilX, ey / kind.pupilY);
        double iris = 0.72 + 0.28 * smoothstep(0.35, 1.0, d); // brighter toward the rim
        iris *= 1 - 0.72 * (1 - smoothstep(0.85, 1.1, p));    // the pupil, dark
        // A catch-light in the upper left of the pupil.
        const double glintDistance = std::hypot(ex + 0.3 * kind.rx, ey - 0.3 * kind.ry);
        iris = std::max(iris, 1 - smoothstep(0.6, 1.3, glintDistance));
        alpha = iris * (1 - smoothstep(0.9, 1.0, d) * 0.3);
    }
    // The glow around the eye, weaker where the lids hide it.
    const double outside = std::max(0.0, (d - 1) * std::min(kind.rx, kind.ry));
    const double glow = 0.5 * std::exp(-outside / kind.glow) * (0.25 + 0.75 * open);
    const double glowLids = 1 - smoothstep(lid + 1, lid + 1 + 2 * kind.glow, std::fabs(ey));
    return std::max(alpha * inLids, glow * glowLids);
}

bool writeEyes(const std::filesystem::path& folder)
{
    auto canvas = hvtools::SpriteCanvas::make({ 3 * cell, 5 * cell });
    if (!canvas)
        return false;
    const std::array<double, 3> openness { 1.0, 0.38, 0.0 };
    for (int row = 0; row < 5; ++row) {
        const EyeKind& kind = kinds[static_cast<std::size_t>(row)];
        for (int stage = 0; stage < 3; ++stage) {
            canvas->shadeCell(stage, row, { cell, cell }, [&](double x, double y) {
                const double cy = cell / 2;
                const double left = eyeAlpha(kind, x - (cell / 2 - kind.separation), y - cy, -kind.slant, openness[static_cast<std::size_t>(stage)]);
                const double right = eyeAlpha(kind, x - (cell / 2 + kind.separation), y - cy, kind.slant, openness[static_cast<std::size_t>(stage)]);
                return Shade { 1, 1, 1, std::min(1.0, std::max(left, right)) };
            });
        }
    }
    return hvtools::writeTIFFFile(canvas->image(), folder / "EyesBig.tiff", program);
}

// A voice with a pitch contour and a fixed set of harmonics.
void addVoice(Signal& signal, double start, double length, const std::function<double(double)>& pitch,
    const std::vector<double>& harmonics, double attack, double release, double level)
{
    hvtools::Oscillator phase(signal.sampleRate());
    signal.add(start, length, [&](double t) {
        const double f = pitch(t);
        // One oscillator gives the fundamental's phase; harmonics follow it.
        const double turn = phase.phase();
        (void)phase.next(f);
        double value = 0;
        for (std::size_t h = 0; h < harmonics.size(); ++h)
            if (f * static_cast<double>(h + 1) < signal.sampleRate() / 2.2)
                value += harmonics[h] * std::sin(2 * pi * turn * static_cast<double>(h + 1));
        return level * hvtools::attackRelease(t, attack, release, length) * value;
    });
}

// Breath or rasp: noise through a band-pass around `centre`.
void addBreath(Signal& signal, double start, double length, double centre, double q, double attack, double release, double level, std::uint64_t seed)
{
    hvtools::Noise noise(seed);
    hvtools::BandPass band(signal.sampleRate(), centre, q);
    signal.add(start, length, [&](double t) { return level * hvtools::attackRelease(t, attack, release, length) * band.process(noise.next()); });
}

bool writeOwl(const std::filesystem::path& folder)
{
    // "Hoo ... hoo-hoo ... hoooo", falling a little at each end.
    Signal owl(sampleRate, 2.3);
    const std::array<std::pair<double, double>, 4> hoots { { { 0.05, 0.32 }, { 0.62, 0.2 }, { 0.88, 0.2 }, { 1.25, 0.85 } } };
    for (const auto& [start, length] : hoots) {
        auto pitch = [length = length](double t) { return 372 - 30 * smoothstep(length * 0.6, length, t) + 3 * std::sin(2 * pi * 5 * t); };
        addVoice(owl, start, length, pitch, { 1, 0.18, 0.05 }, 0.05, 0.12, 0.8);
        addBreath(owl, start, length, 740, 4, 0.05, 0.1, 0.12, 11);
    }
    owl.normalize(0.7);
    return owl.write(folder / "HootOwl3.wav", platform::SoundFileFormat::wav16, program);
}

bool writeDog(const std::filesystem::path& folder)
{
    // A long howl: up, a wavering hold, and down.
    Signal dog(sampleRate, 2.6);
    auto pitch = [](double t) {
        const double rise = 470 + 260 * smoothstep(0.0, 0.55, t);
        const double fall = 230 * smoothstep(1.6, 2.45, t);
        return rise - fall + 11 * std::sin(2 * pi * 5.2 * t) * smoothstep(0.4, 0.8, t);
    };
    addVoice(dog, 0.05, 2.45, pitch, { 1, 0.55, 0.28, 0.14, 0.06 }, 0.18, 0.5, 0.8);
    addBreath(dog, 0.05, 2.45, 1500, 2, 0.2, 0.5, 0.05, 21);
    dog.normalize(0.7);
    return dog.write(folder / "DogHowl2.wav", platform::SoundFileFormat::wav16, program);
}

bool writeFrog(const std::filesystem::path& folder)
{
    // "Rib-bit": two croaks of buzzing glottal pulses through two formants.
    Signal frog(sampleRate, 0.75);
    const std::array<std::pair<double, double>, 2> croaks { { { 0.04, 0.2 }, { 0.36, 0.26 } } };
    for (std::size_t i = 0; i < croaks.size(); ++i) {
        const auto [start, length] = croaks[i];
        const double rate = i == 0 ? 95 : 82;
        hvtools::BandPass low(sampleRate, 520, 5), high(sampleRate, 1350, 6);
        frog.add(start, length, [&, length = length](double t) {
            const double cycle = t * rate - std::floor(t * rate);
            const double pulse = std::exp(-cycle * 22) - 0.05; // a sharp pulse each period
            const double rasp = 0.6 + 0.4 * std::sin(2 * pi * 28 * t);
            return hvtools::attackRelease(t, 0.015, 0.04, length) * rasp * (low.process(pulse) + 0.6 * high.process(pulse));
        });
    }
    frog.normalize(0.7);
    return frog.write(folder / "Frog.wav", platform::SoundFileFormat::wav16, program);
}

bool writeHyena(const std::filesystem::path& folder)
{
    // Two "whoops" gliding steeply up.
    Signal hyena(sampleRate, 2.0);
    for (double start : { 0.05, 1.0 }) {
        auto pitch = [](double t) { return 260 + 880 * std::pow(smoothstep(0.05, 0.78, t), 1.6); };
        addVoice(hyena, start, 0.82, pitch, { 1, 0.42, 0.2, 0.08 }, 0.06, 0.16, 0.8);
        addBreath(hyena, start, 0.82, 1800, 3, 0.1, 0.2, 0.05, 31);
    }
    hyena.normalize(0.7);
    return hyena.write(folder / "HyenaCall.wav", platform::SoundFileFormat::wav16, program);
}

bool writeCoyote(const std::filesystem::path& folder)
{
    // Three quick yips and a bark, each with a rasp of noise.
    Signal coyote(sampleRate, 1.25);
    const std::array<double, 3> yips { 0.03, 0.2, 0.37 };
    for (const double start : yips) {
        auto pitch = [](double t) { return 900 + 420 * std::sin(pi * std::min(t / 0.12, 1.0)); };
        addVoice(coyote, start, 0.12, pitch, { 1, 0.45, 0.2 }, 0.01, 0.05, 0.75);
        addBreath(coyote, start, 0.12, 1600, 2.5, 0.005, 0.05, 0.35, 41);
    }
    auto bark = [](double t) { return 520 - 120 * smoothstep(0.0, 0.24, t); };
    addVoice(coyote, 0.62, 0.26, bark, { 1, 0.7, 0.45, 0.25, 0.12 }, 0.008, 0.12, 0.8);
    addBreath(coyote, 0.62, 0.26, 900, 1.5, 0.005, 0.15, 0.6, 43);
    coyote.normalize(0.7);
    return coyote.write(folder / "CoyoteBark.wav", platform::SoundFileFormat::wav16, program);
}

// Three crickets chirping at their own pitches and paces over a faint hiss
// of night air. Every part repeats a whole number of times in the loop and
// every pitch is a whole number of hertz over the loop's four seconds, so
// the last sample leads into the first as any sample into the next.
bool writeCrickets(const std::filesystem::path& folder)
{
    constexpr double loop = 4.0;
    Signal crickets(sampleRate, loop);
    struct Cricket {
        double pitch;      // whole hertz
        int chirpsPerLoop; // the loop holds a whole number of chirps
        int pulses;
        double offset;
        double level;
    };
    const std::array<Cricket, 3> chorus { { { 4400, 8, 3, 0.0, 0.5 }, { 4750, 9, 4, 0.17, 0.35 }, { 5100, 7, 3, 0.31, 0.25 } } };
    for (const Cricket& c : chorus) {
        const double period = loop / c.chirpsPerLoop;
        crickets.add(0, loop, [&](double t) {
            const double inChirp = std::fmod(t - c.offset + loop, period);
            const double pulseLength = 0.018, gap = 0.012;
            const double inPulse = std::fmod(inChirp, pulseLength + gap);
            const int pulse = static_cast<int>(inChirp / (pulseLength + gap));
            if (pulse >= c.pulses || inPulse >= pulseLength)
                return 0.0;
            const double shape = std::sin(pi * inPulse / pulseLength);
            return c.level * shape * shape * std::sin(2 * pi * c.pitch * t);
        });
    }
    // Night air: noise that repeats with the loop, filtered twice round so the
    // filter has settled by the pass that is kept.
    hvtools::Noise noise(51);
    std::vector<double> air(crickets.size());
    for (double& sample : air)
        sample = noise.next();
    hvtools::BandPass band(sampleRate, 2200, 0.7);
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < air.size(); ++i) {
            const double filtered = band.process(air[i]);
            if (pass == 1)
                crickets[i] += static_cast<float>(0.03 * filtered);
        }
    crickets.normalize(0.5);
    return crickets.write(folder / "Crickets.wav", platform::SoundFileFormat::wav16, program);
}

} // namespace

int main(int argc, char** argv)
{
    return hvtools::runGenerator(argc, argv, program, [](const std::filesystem::path& folder) {
        return writeEyes(folder) && writeOwl(folder) && writeDog(folder) && writeFrog(folder) && writeHyena(folder)
            && writeCoyote(folder) && writeCrickets(folder);
    });
}
