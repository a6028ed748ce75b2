// Makes the Pebblerun images and sounds:
//   PebblerunResources <output-folder>
// writes marbles_draft_prepped.tiff (34 x 306 points at 144 dpi: eight glass
// marbles stacked upward in 34-point cells 1...8 above an empty cell 0),
// icon_128.tiff (the 128-point launcher the marbles pop out of, its hole in
// the middle) and the three glassy clicks Click1/2/3.22m.aiff (22 kHz mono).

#include "tools/EffectResources/Support/Generator.h"
#include "tools/EffectResources/Support/Shapes.h"
#include "tools/EffectResources/Support/SpriteCanvas.h"
#include "tools/EffectResources/Support/Synthesis.h"
#include "tools/EffectResources/Support/TIFFFile.h"

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Gradient.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

namespace {

using hvtools::Shade;
using platform::Color;
constexpr const char* program = "PebblerunResources";
constexpr double pi = std::numbers::pi;
constexpr double cell = 34;

// One marble's look: the tint of its glass, the colour and shape of the vanes
// inside it, and whether the glass is milky (opaque) rather than clear.
struct Marble {
    Shade glass;
    Shade vanes;
    int vaneCount;
    double twist;
    double vaneWidth;
    bool milky;
};

const std::array<Marble, 8> marbles { {
    { { 0.25, 0.5, 1.0, 1 }, { 1.0, 1.0, 1.0, 1 }, 3, 2.4, 0.34, false },   // blue, white cat's eye
    { { 0.95, 0.15, 0.12, 1 }, { 1.0, 0.85, 0.2, 1 }, 4, 1.6, 0.28, false }, // red, yellow
    { { 0.15, 0.8, 0.3, 1 }, { 0.95, 1.0, 0.9, 1 }, 2, 4.0, 0.22, false },   // green, white spiral
    { { 1.0, 0.6, 0.1, 1 }, { 0.15, 0.3, 0.95, 1 }, 3, 1.0, 0.3, false },    // amber, blue
    { { 0.6, 0.25, 0.9, 1 }, { 1.0, 0.55, 0.8, 1 }, 5, 2.0, 0.24, false },   // purple, pink
    { { 0.1, 0.8, 0.85, 1 }, { 1.0, 0.5, 0.1, 1 }, 3, -2.5, 0.3, false },    // teal, orange
    { { 0.96, 0.95, 0.92, 1 }, { 0.85, 0.1, 0.15, 1 }, 2, 0.8, 0.36, true }, // milky white, red bands
    { { 0.08, 0.07, 0.12, 1 }, { 1.0, 0.8, 0.25, 1 }, 4, 3.2, 0.18, false }, // onyx, gold
} };

// The marble shaded at (dx, dy), in radii from its centre (y up).
Shade shadeMarble(const Marble& m, double dx, double dy)
{
    const double q2 = dx * dx + dy * dy;
    if (q2 >= 1)
        return {};
    const double q = std::sqrt(q2);
    const double nz = std::sqrt(1 - q2);
    // Vanes seen through the glass: a pinwheel whose arms twist toward the rim.
    const double angle = std::atan2(dy, dx) + m.twist * q;
    const double arm = std::fabs(std::sin(m.vaneCount * angle / 2));
    const double inVane = 1 - hvtools::smoothstep(m.vaneWidth * 0.6, m.vaneWidth, arm);
    const double depth = 0.55 + 0.45 * nz; // vanes fade toward the rim, seen through more glass
    Shade body = m.milky ? m.glass : hvtools::mix(m.glass, Shade { m.glass.r * 0.35, m.glass.g * 0.35, m.glass.b * 0.35, 1 }, 0.25 + 0.5 * q2);
    body.a = 1;
    Shade colour = hvtools::mix(body, m.vanes, inVane * depth * (q < 0.9 ? 1 : 0.6));
    // Light from the upper left: a soft fall-off and a darker rim.
    const double light = 0.45 + 0.55 * std::max(0.0, -0.45 * dx + 0.5 * dy + 0.74 * nz);
    colour = { colour.r * light, colour.g * light, colour.b * light, 1 };
    colour = hvtools::mix(colour, Shade { 0, 0, 0, 1 }, 0.5 * hvtools::smoothstep(0.75, 1.0, q));
    // The window's reflection and a small second glint.
    const double glint = std::exp(-(std::pow(dx + 0.38, 2) + std::pow(dy - 0.42, 2)) / 0.02);
    const double second = 0.5 * std::exp(-(std::pow(dx - 0.4, 2) + std::pow(dy + 0.45, 2)) / 0.012);
    colour = hvtools::mix(colour, Shade { 1, 1, 1, 1 }, std::min(1.0, glint + second));
    return colour;
}

bool writeMarbles(const std::filesystem::path& folder)
{
    auto canvas = hvtools::SpriteCanvas::make({ cell, 9 * cell });
    if (!canvas)
        return false;
    constexpr double radius = 16;
    for (int color = 1; color <= 8; ++color) {
        const Marble& m = marbles[static_cast<std::size_t>(color - 1)];
        canvas->shadeCell(0, color, { cell, cell }, [&](double x, double y) { return shadeMarble(m, (x - cell / 2) / radius, (y - cell / 2) / radius); });
    }
    return hvtools::writeTIFFFile(canvas->image(), folder / "marbles_draft_prepped.tiff", program);
}

// The launcher: a glossy rounded tile with a brass-rimmed hole in the middle,
// a groove spiralling into it and a few marbles waiting on the groove.
void drawIcon(platform::GraphicsContext& context)
{
    constexpr double side = 128, mid = side / 2;
    auto centred = [](platform::Point p) { return platform::Point { p.x + mid, p.y + mid }; };
    const platform::Path tile = hvtools::pathOf(hvtools::roundedSquare(58, 22, 12), centred);
    {
        platform::GraphicsStateSaver saved(context);
        context.clipToPath(tile);
        hvtools::linearGradient(context, platform::Gradient(Color::rgb(0.22, 0.55, 0.78), Color::rgb(0.07, 0.12, 0.35)), { 0, side - 6 }, { 0, 6 });
        // The groove: a spiral of darker glass leading into the hole.
        platform::Path groove;
        for (int i = 0; i <= 160; ++i) {
            const double t = i / 160.0;
            const double angle = 3.2 * pi * t + 0.6;
            const double r = 50 - 26 * t;
            const platform::Point p { mid + r * std::cos(angle), mid + r * std::sin(angle) };
            if (i == 0)
                groove.moveTo(p);
            else
                groove.lineTo(p);
        }
        context.setStrokeColor(Color::rgb(0.02, 0.05, 0.18, 0.55));
        context.setLineWidth(9);
        context.strokePath(groove);
        context.setStrokeColor(Color::rgb(0.5, 0.8, 1.0, 0.25));
        context.setLineWidth(1.2);
        context.strokePath(groove);
        // Gloss over the upper half.
        hvtools::linearGradient(context, platform::Gradient({ { 0, Color::white(0.35) }, { 1, Color::white(0) } }), { 0, side - 6 }, { 0, mid + 4 });
    }
    context.setStrokeColor(Color::rgb(0.02, 0.05, 0.2));
    context.setLineWidth(2);
    context.strokePath(tile);

    // The brass ring and the dark hole the marbles come out of.
    hvtools::radialGradient(context, platform::Gradient({ { 0, Color::rgb(1.0, 0.9, 0.55) }, { 0.7, Color::rgb(0.8, 0.55, 0.15) }, { 1, Color::rgb(0.35, 0.2, 0.05) } }),
        { mid - 6, mid + 8 }, 0, { mid, mid }, 27);
    hvtools::radialGradient(context, platform::Gradient({ { 0, Color::rgb(0, 0, 0) }, { 0.75, Color::rgb(0.03, 0.03, 0.08) }, { 1, Color::rgb(0.15, 0.1, 0.05) } }),
        { mid + 3, mid - 4 }, 0, { mid, mid }, 20);

    // Marbles waiting on the groove.
    const std::array<std::pair<double, int>, 3> waiting { { { 0.1, 1 }, { 0.3, 2 }, { 0.5, 4 } } };
    for (const auto& [t, color] : waiting) {
        const double angle = 3.2 * pi * t + 0.6;
        const double r = 50 - 26 * t;
        const platform::Point p { mid + r * std::cos(angle), mid + r * std::sin(angle) };
        const Marble& m = marbles[static_cast<std::size_t>(color - 1)];
        const auto picture = hvtools::shadePicture({ 10, 10 }, context.backingScale(), [&](double x, double y) { return shadeMarble(m, (x - 5) / 4.6, (y - 5) / 4.6); });
        if (picture)
            context.drawImage(*picture, { p.x - 5, p.y - 5, 10, 10 });
    }
}

bool writeIcon(const std::filesystem::path& folder)
{
    auto canvas = hvtools::SpriteCanvas::make({ 128, 128 });
    if (!canvas)
        return false;
    canvas->drawCell(0, 0, { 128, 128 }, drawIcon);
    return hvtools::writeTIFFFile(canvas->image(), folder / "icon_128.tiff", program);
}

// A glass marble striking glass or a wall: a few high partials ringing down
// in milliseconds over a short knock of noise.
bool writeClick(const std::filesystem::path& folder, const char* name, std::array<double, 3> partials, double ring, std::uint64_t seed)
{
    constexpr int rate = 22050;
    hvtools::Signal click(rate, 0.14);
    for (std::size_t i = 0; i < partials.size(); ++i) {
        hvtools::Oscillator tone(rate);
        const double decay = ring / static_cast<double>(i + 1);
        const double level = 1.0 / static_cast<double>(i + 1);
        click.add(0, 0.14, [&](double t) { return level * hvtools::percussive(t, 0.0004, decay) * tone.next(partials[i] * (1 + 0.002 * std::exp(-t / decay))); });
    }
    hvtools::Noise noise(seed);
    hvtools::BandPass knock(rate, partials[0] * 0.6, 1.2);
    click.add(0, 0.02, [&](double t) { return 1.6 * hvtools::percussive(t, 0.0002, 0.0015) * knock.process(noise.next()); });
    click.normalize(0.8);
    return click.write(folder / name, platform::SoundFileFormat::aiff16, program);
}

} // namespace

int main(int argc, char** argv)
{
    return hvtools::runGenerator(argc, argv, program, [](const std::filesystem::path& folder) {
        return writeMarbles(folder) && writeIcon(folder)
            && writeClick(folder, "Click1.22m.aiff", { 3100, 5230, 7420 }, 0.012, 1)
            && writeClick(folder, "Click2.22m.aiff", { 2350, 3940, 6080 }, 0.018, 2)
            && writeClick(folder, "Click3.22m.aiff", { 4180, 6870, 9150 }, 0.009, 3);
    });
}
