// Draws the Towerstack tile sheet:
//   TowerstackResources <output-folder>
// writes Towerstack_tiles.tiff, 480 x 450 points at 144 dpi: six tiles, each
// turning over in 21 frames from its bright face (frame 0) to its dark back
// (frame 20). Frames 0...15 of tile k sit in row k, columns 0...15; frames
// 16...20 in row k + 9, columns 0...4 (rows counted from the bottom).

#include "tools/EffectResources/Support/Generator.h"
#include "tools/EffectResources/Support/Shapes.h"
#include "tools/EffectResources/Support/SpriteCanvas.h"
#include "tools/EffectResources/Support/TIFFFile.h"

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Gradient.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

namespace {

using hvtools::Outline;
using platform::Color;
using platform::Point;

constexpr const char* program = "TowerstackResources";
constexpr double cell = 30;
constexpr double half = 13.5;   // the tile inside its cell, 1.5 points of wall around it
constexpr int frames = 21;

// Each tile's symbol, drawn white on the face and in the tile's colour on the back.
Outline symbol(int tile)
{
    switch (tile) {
    case 0: return hvtools::circle(6);
    case 1: return hvtools::roundedSquare(5, 1.2, 4);
    case 2: return hvtools::regularPolygon(3, 7.2);
    case 3: return hvtools::regularPolygon(4, 7.2);
    case 4: return hvtools::star(5, 7.5, 3.2);
    default: return hvtools::plus(6.8, 4.2);
    }
}

// Where the face's points land when it has turned by `angle` about its
// vertical axis: narrower, and the receding edge a little shorter. The back
// is mirrored so its symbol reads the right way round.
Point turned(Point p, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double x = c >= 0 ? p.x : -p.x;
    const double depth = 1 - 0.16 * (x / half) * s * (c >= 0 ? 1 : -1);
    return { cell / 2 + x * std::fabs(c), cell / 2 + p.y * depth };
}

void drawTile(platform::GraphicsContext& context, int tile, int frame)
{
    const double angle = std::numbers::pi * frame / (frames - 1);
    const bool back = std::cos(angle) < 0;
    const double light = 0.55 + 0.45 * std::fabs(std::cos(angle));
    const double hue = tile / 6.0 + 0.02;
    auto map = [angle](Point p) { return turned(p, angle); };
    const platform::Path face = hvtools::pathOf(hvtools::roundedSquare(half, 4), map);

    // The tile's edge, seen as it turns: a dark strip beside the receding
    // side of the face, all there is to see when the tile is edge-on.
    const double thickness = 2.4 * std::sin(angle);
    if (thickness > 0.05) {
        const double edgeX = cell / 2 + half * std::fabs(std::cos(angle));
        const double edgeHalf = half * (1 - 0.16 * std::sin(angle)) - 1;
        const platform::Rect strip = back ? platform::Rect { cell - edgeX - thickness, cell / 2 - edgeHalf, thickness, 2 * edgeHalf }
                                          : platform::Rect { edgeX, cell / 2 - edgeHalf, thickness, 2 * edgeHalf };
        context.setFillColor(Color::fromHSB(hue, 0.85, 0.3));
        context.fillRect(strip);
    }

    {
        platform::GraphicsStateSaver saved(context);
        context.clipToPath(face);
        const Color top = back ? Color::fromHSB(hue, 0.9, 0.34 * light) : Color::fromHSB(hue, 0.55, 1.0 * light);
        const Color bottom = back ? Color::fromHSB(hue, 0.95, 0.16 * light) : Color::fromHSB(hue, 0.95, 0.78 * light);
        hvtools::linearGradient(context, platform::Gradient(top, bottom), { 0, cell - 1.5 }, { 0, 1.5 });
        if (!back) {
            // A gloss across the upper half of the bright face.
            hvtools::linearGradient(context, platform::Gradient({ { 0, Color::white(0.55 * light) }, { 1, Color::white(0) } }),
                { 0, cell - 1.5 }, { 0, cell / 2 });
        }
    }

    context.setLineWidth(0.8);
    context.setStrokeColor(back ? Color::fromHSB(hue, 0.7, 0.9 * light) : Color::fromHSB(hue, 1.0, 0.35));
    context.strokePath(face);

    const platform::Path mark = hvtools::pathOf(symbol(tile), map);
    if (back) {
        context.setFillColor(Color::fromHSB(hue, 0.75, 1.0 * light));
        context.fillPath(mark);
    } else {
        context.setFillColor(Color::white(0.95));
        context.fillPath(mark);
        context.setLineWidth(0.6);
        context.setStrokeColor(Color::fromHSB(hue, 1.0, 0.45));
        context.strokePath(mark);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return hvtools::runGenerator(argc, argv, program, [](const std::filesystem::path& folder) {
        auto canvas = hvtools::SpriteCanvas::make({ 16 * cell, 15 * cell });
        if (!canvas)
            return false;
        for (int tile = 0; tile < 6; ++tile) {
            for (int frame = 0; frame < frames; ++frame) {
                const int column = frame < 16 ? frame : frame - 16;
                const int row = frame < 16 ? tile : tile + 9;
                canvas->drawCell(column, row, { cell, cell }, [&](platform::GraphicsContext& context) { drawTile(context, tile, frame); });
            }
        }
        return hvtools::writeTIFFFile(canvas->image(), folder / "Towerstack_tiles.tiff", program);
    });
}
