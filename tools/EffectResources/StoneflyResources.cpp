// Draws the Stonefly frame banks:
//   StoneflyResources <output-folder>
// writes <bank>.anim/<bank>.<i>.tiff for the tumbling rocks Ast_huge (36
// frames), Ast_med (44) and Ast_tiny (36) and the spinning Saucer (9), each
// bank one full turn, so frame 1 follows the last frame without a jump. The
// images are 144 dpi: their point sizes are the sprites' sizes.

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
#include <string>
#include <vector>

namespace {

using hvtools::Shade;
using platform::Color;
constexpr const char* program = "StoneflyResources";
constexpr double pi = std::numbers::pi;

struct Vector3 {
    double x = 0, y = 0, z = 0;
};

double dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 scaled(Vector3 v, double s) { return { v.x * s, v.y * s, v.z * s }; }
Vector3 plus(Vector3 a, Vector3 b) { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
Vector3 cross(Vector3 a, Vector3 b) { return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x }; }
Vector3 normalized(Vector3 v)
{
    const double length = std::sqrt(dot(v, v));
    return length > 0 ? scaled(v, 1 / length) : Vector3 { 0, 0, 1 };
}

// v turned by `angle` about the unit axis `axis` (Rodrigues).
Vector3 rotated(Vector3 v, Vector3 axis, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return plus(plus(scaled(v, c), scaled(cross(axis, v), s)), scaled(axis, dot(axis, v) * (1 - c)));
}

struct Crater {
    Vector3 centre;
    double radius; // in radians of the rock's surface
};

// One rock: a lumpy ball with craters, turning about a tilted axis.
struct Rock {
    Vector3 axis;
    std::array<double, 3> lumpPhases {};
    std::array<double, 3> lumpSizes {};
    std::vector<Crater> craters;
    std::array<Vector3, 4> grain {};
    Color tone;

    explicit Rock(std::uint64_t seed, Color tone)
        : tone(tone)
    {
        hvtools::Noise random(seed);
        axis = normalized({ random.next() * 0.6, 1, random.next() * 0.6 });
        for (std::size_t i = 0; i < 3; ++i) {
            lumpPhases[i] = random.unit() * 2 * pi;
            lumpSizes[i] = (0.05 + 0.08 * random.unit()) / static_cast<double>(i + 1);
        }
        const int count = 7 + static_cast<int>(random.unit() * 5);
        for (int i = 0; i < count; ++i)
            craters.push_back({ normalized({ random.next(), random.next(), random.next() }), 0.14 + 0.3 * random.unit() });
        for (auto& g : grain)
            g = scaled(normalized({ random.next(), random.next(), random.next() }), 4 + 6 * random.unit());
    }

    // The rock's outline radius (1 on average) at screen angle `alpha` when turned by `turn`.
    double outline(double alpha, double turn) const
    {
        return 1 + lumpSizes[0] * std::sin(2 * alpha + turn + lumpPhases[0]) + lumpSizes[1] * std::sin(3 * alpha - turn + lumpPhases[1])
            + lumpSizes[2] * std::sin(5 * alpha + 2 * turn + lumpPhases[2]);
    }

    // How light the surface is at body direction n: grain, crater bowls and their rims.
    double albedo(Vector3 n) const
    {
        double value = 1;
        for (const auto& g : grain)
            value += 0.05 * std::sin(dot(n, g));
        for (const auto& crater : craters) {
            const double angle = std::acos(std::clamp(dot(n, crater.centre), -1.0, 1.0));
            const double x = angle / crater.radius;
            if (x < 1)
                value -= 0.28 * (1 - x * x);
            value += 0.18 * std::exp(-std::pow((x - 1) / 0.22, 2));
        }
        return value;
    }

    Shade shade(double px, double py, double turn) const
    {
        const double rho = std::hypot(px, py);
        const double edge = outline(std::atan2(py, px), turn);
        if (rho >= edge)
            return {};
        const double q = rho / edge;
        const Vector3 normal = normalized({ px / edge, py / edge, std::sqrt(std::max(0.0, 1 - q * q)) });
        const Vector3 body = rotated(normal, axis, -turn);
        const Vector3 light = normalized({ -0.55, 0.6, 0.6 });
        const double lit = 0.1 + 0.95 * std::max(0.0, dot(normal, light));
        const double a = std::clamp(albedo(body), 0.3, 1.4) * lit;
        return { tone.red() * a, tone.green() * a, tone.blue() * a, 1 };
    }
};

bool writeRockBank(const std::filesystem::path& folder, const char* bank, int frames, double points, std::uint64_t seed, Color tone)
{
    const Rock rock(seed, tone);
    const double radius = points * 0.4;
    for (int f = 0; f < frames; ++f) {
        const double turn = 2 * pi * f / frames;
        const auto picture = hvtools::shadePicture({ points, points }, hvtools::SpriteCanvas::scale, [&](double x, double y) {
            return rock.shade((x - points / 2) / radius, (y - points / 2) / radius, turn);
        });
        const auto name = std::string(bank) + ".anim/" + bank + "." + std::to_string(f + 1) + ".tiff";
        if (!picture || !hvtools::writeTIFFFile(*picture, folder / name, program))
            return false;
    }
    return true;
}

// A saucer seen a little from above: a metal hull with a glass dome and a
// ring of lights running round its rim; in nine frames the lights move on by
// exactly one place, so the spin loops.
void drawSaucer(platform::GraphicsContext& context, int frame, int frames)
{
    constexpr double width = 56, height = 28;
    const double cx = width / 2, cy = 11.5;
    const double rx = 26, ry = 7;

    // The dome behind the hull's upper edge.
    {
        platform::GraphicsStateSaver saved(context);
        const platform::Path dome = hvtools::pathOf(hvtools::ellipse(10.5, 11), [&](platform::Point p) {
            return platform::Point { cx + p.x, cy + 2 + std::max(p.y, 0.0) };
        });
        context.clipToPath(dome);
        hvtools::radialGradient(context, platform::Gradient({ { 0, Color::rgb(0.85, 1.0, 1.0, 0.95) }, { 1, Color::rgb(0.15, 0.55, 0.7, 0.85) } }),
            { cx - 3, cy + 9 }, 0, { cx, cy + 4 }, 13, { true, true });
    }
    // The hull.
    const platform::Path hull = hvtools::pathOf(hvtools::ellipse(rx, ry, 64), [&](platform::Point p) { return platform::Point { cx + p.x, cy + p.y }; });
    {
        platform::GraphicsStateSaver saved(context);
        context.clipToPath(hull);
        hvtools::linearGradient(context, platform::Gradient({ { 0, Color::grey(0.95) }, { 0.45, Color::grey(0.62) }, { 0.55, Color::grey(0.4) },
                                       { 1, Color::grey(0.22) } }),
            { cx, cy + ry }, { cx, cy - ry });
    }
    context.setStrokeColor(Color::grey(0.15));
    context.setLineWidth(0.6);
    context.strokePath(hull);

    // Lights on the near half of the rim, moving one place every `frames` frames.
    constexpr int lights = 10;
    for (int j = 0; j < lights; ++j) {
        const double angle = 2 * pi * (j + static_cast<double>(frame) / frames) / lights;
        const double depth = -std::sin(angle); // 1 at the front
        if (depth < -0.05)
            continue;
        const double x = cx + 0.86 * rx * std::cos(angle);
        const double y = cy - 0.45 * ry * std::sin(angle) - 0.5;
        const double r = 1.1 + 0.6 * depth;
        hvtools::radialGradient(context, platform::Gradient({ { 0, Color::rgb(1, 0.95, 0.6, 0.9) }, { 1, Color::rgb(1, 0.6, 0.1, 0) } }), { x, y }, 0,
            { x, y }, 3 * r);
        context.setFillColor(Color::rgb(1, 0.85, 0.3));
        context.fillEllipse({ x - r, y - r, 2 * r, 2 * r });
    }
    // A faint glow underneath.
    hvtools::radialGradient(context, platform::Gradient({ { 0, Color::rgb(0.5, 1, 0.8, 0.45) }, { 1, Color::rgb(0.5, 1, 0.8, 0) } }), { cx, cy - ry }, 0,
        { cx, cy - ry }, 9);
    (void)height;
}

bool writeSaucerBank(const std::filesystem::path& folder)
{
    constexpr int frames = 9;
    for (int f = 0; f < frames; ++f) {
        auto canvas = hvtools::SpriteCanvas::make({ 56, 28 });
        if (!canvas)
            return false;
        canvas->drawCell(0, 0, { 56, 28 }, [&](platform::GraphicsContext& context) { drawSaucer(context, f, frames); });
        const auto name = "Saucer.anim/Saucer." + std::to_string(f + 1) + ".tiff";
        if (!hvtools::writeTIFFFile(canvas->image(), folder / name, program))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    return hvtools::runGenerator(argc, argv, program, [](const std::filesystem::path& folder) {
        return writeRockBank(folder, "Ast_huge", 36, 72, 11, Color::rgb(0.62, 0.55, 0.48))
            && writeRockBank(folder, "Ast_med", 44, 44, 23, Color::rgb(0.58, 0.56, 0.54))
            && writeRockBank(folder, "Ast_tiny", 36, 24, 37, Color::rgb(0.66, 0.6, 0.52)) && writeSaucerBank(folder);
    });
}
