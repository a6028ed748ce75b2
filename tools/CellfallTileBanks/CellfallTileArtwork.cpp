/*
 * Paints the Cellfall tile strips from drawing code alone. A table pairs each bank name with a
 * painter function; bankNames lists the table's names in order, while draw looks a name up, makes
 * the bitmap and calls the painter for nine squares, passing the tile's centre and a colour number
 * from 1 to 9. The painters share one hexagon helper and get their rims by laying smaller hexagons
 * over larger ones. The chalk texture comes from a generator seeded by the colour number, so it
 * repeats from run to run.
 */
#include "tools/CellfallTileBanks/CellfallTileArtwork.h"

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/Path.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace hvtools {

namespace {

using platform::Color;
using platform::Point;

// A flat-topped hexagon centred on `c`, `inset` points inside the tile's outline.
platform::Path hexagon(Point c, double inset)
{
    // The inset is the full distance at the flat sides and the side corners, but a little less
    // across the slanted edges. An inset of 0.5 gives half = 12.5, a tile 25 points wide and tall.
    const double half = CellfallTileArtwork::squareSide / 2 - inset;
    platform::Path path;
    path.moveTo({ c.x - half, c.y });
    path.lineTo({ c.x - half / 2, c.y + half });
    path.lineTo({ c.x + half / 2, c.y + half });
    path.lineTo({ c.x + half, c.y });
    path.lineTo({ c.x + half / 2, c.y - half });
    path.lineTo({ c.x - half / 2, c.y - half });
    path.closePath();
    return path;
}

// A small deterministic generator for textures (not the effect's randomness).
struct Speckles {
    std::uint64_t state;
    double next()
    {
        // The step relies on unsigned arithmetic wrapping at 64 bits. The shift below keeps the
        // top 53 bits, which scale to a value from 0 up to but not including 1.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) * 0x1.0p-53;
    }
};

using Draw = void (*)(platform::GraphicsContext&, Point centre, int colour);

Color mix(const Color& a, const Color& b, double t)
{
    // A t of 0 gives a and 1 gives b; the result is opaque whatever alpha the inputs have. Mixing
    // a red of 0.70 with black at 0.45 leaves 0.385.
    return Color::rgb(a.red() + (b.red() - a.red()) * t, a.green() + (b.green() - a.green()) * t,
        a.blue() + (b.blue() - a.blue()) * t, 1);
}

// Clean flat hexes of nine evenly spaced hues with a darker rim.
void drawHexes(platform::GraphicsContext& g, Point c, int colour)
{
    // Dividing by nine, not eight, stops colour 9 at hue 8/9; a hue of 1 would be the same red as
    // colour 1.
    const Color face = Color::fromHSB((colour - 1) / 9.0, 0.85, 0.95);
    g.setFillColor(Color::fromHSB((colour - 1) / 9.0, 0.9, 0.55));
    g.fillPath(hexagon(c, 0.5));
    g.setFillColor(face);
    g.fillPath(hexagon(c, 2));
}

// Reds, oranges, ochres and browns with a leaf vein and a soft glow.
void drawAutumn(platform::GraphicsContext& g, Point c, int colour)
{
    static const std::array<Color, 9> palette = {
        Color::rgb(0.70, 0.13, 0.08), Color::rgb(0.86, 0.33, 0.07), Color::rgb(0.93, 0.58, 0.12),
        Color::rgb(0.80, 0.62, 0.20), Color::rgb(0.55, 0.32, 0.14), Color::rgb(0.62, 0.20, 0.12),
        Color::rgb(0.95, 0.76, 0.25), Color::rgb(0.45, 0.42, 0.15), Color::rgb(0.78, 0.45, 0.30),
    };
    const Color base = palette[colour - 1];
    g.setFillColor(mix(base, Color::black(), 0.45));
    g.fillPath(hexagon(c, 0.5));
    platform::GraphicsStateSaver saved(g);
    g.clipToPath(hexagon(c, 1.5));
    const platform::Gradient glow({ { 0, mix(base, Color::white(), 0.35) }, { 1, base } });
    // Radius 14 reaches past the clip's farthest corners, about 12.9 points from the centre, so
    // the gradient covers the whole face.
    g.drawRadialGradient(glow, { c.x - 3, c.y + 3 }, 0, c, 14);
    g.setStrokeColor(mix(base, Color::black(), 0.3));
    g.setLineWidth(0.8);
    g.strokePath(platform::Path::line({ c.x - 7, c.y - 7 }, { c.x + 7, c.y + 7 }));
    g.strokePath(platform::Path::line({ c.x - 1, c.y - 1 }, { c.x - 5, c.y + 3 }));
    g.strokePath(platform::Path::line({ c.x + 3, c.y + 3 }, { c.x + 6, c.y - 1 }));
}

// Pale pastels on a dark slate, dusted with chalk specks.
void drawChalk(platform::GraphicsContext& g, Point c, int colour)
{
    g.setFillColor(Color::rgb(0.16, 0.18, 0.20));
    g.fillPath(hexagon(c, 0.5));
    const Color chalk = Color::fromHSB((colour - 1) / 9.0 + 0.05, 0.35, 0.97);
    g.setFillColor(chalk);
    g.fillPath(hexagon(c, 2.5));
    platform::GraphicsStateSaver saved(g);
    g.clipToPath(hexagon(c, 2.5));
    // Each speck takes four numbers in a fixed order (x, y, radius, shade), so adding or moving a
    // call to next changes every speck after it.
    Speckles speckles { static_cast<std::uint64_t>(colour) * 977 };
    for (int i = 0; i < 60; ++i) {
        const double x = c.x - 12 + 24 * speckles.next();
        const double y = c.y - 12 + 24 * speckles.next();
        const double r = 0.3 + 0.6 * speckles.next();
        g.setFillColor(speckles.next() < 0.5 ? Color::white(0.7) : Color::rgb(0.16, 0.18, 0.20, 0.35));
        g.fillEllipse({ x - r, y - r, 2 * r, 2 * r });
    }
}

// Greens and teals with a nucleus, like cells under a microscope.
void drawOrganic(platform::GraphicsContext& g, Point c, int colour)
{
    const double hue = 0.22 + (colour - 1) * 0.035;
    g.setFillColor(Color::fromHSB(hue, 0.75, 0.35));
    g.fillPath(hexagon(c, 0.5));
    {
        platform::GraphicsStateSaver saved(g);
        g.clipToPath(hexagon(c, 1.5));
        const platform::Gradient body({ { 0, Color::fromHSB(hue, 0.35, 0.95) }, { 1, Color::fromHSB(hue, 0.8, 0.6) } });
        g.drawRadialGradient(body, c, 0, c, 13);
    }
    // The nucleus takes the hue half a turn from the body's. Body hues run from 0.22 to 0.50, so
    // the sum does not pass 1.
    g.setFillColor(Color::fromHSB(hue + 0.5, 0.5, 0.45, 0.8));
    const double r = 3 + 0.25 * colour;
    g.fillEllipse({ c.x - r + 1.5, c.y - r - 1, 2 * r, 2 * r });
}

// The classic bevelled tile: lit from the upper left, shaded lower right.
void drawClassic(platform::GraphicsContext& g, Point c, int colour)
{
    static const std::array<Color, 9> palette = {
        Color::rgb(0.85, 0.10, 0.10), Color::rgb(0.95, 0.55, 0.05), Color::rgb(0.95, 0.90, 0.10),
        Color::rgb(0.15, 0.70, 0.20), Color::rgb(0.10, 0.65, 0.75), Color::rgb(0.15, 0.30, 0.85),
        Color::rgb(0.50, 0.20, 0.75), Color::rgb(0.85, 0.30, 0.65), Color::rgb(0.80, 0.80, 0.80),
    };
    const Color base = palette[colour - 1];
    {
        platform::GraphicsStateSaver saved(g);
        g.clipToPath(hexagon(c, 0.5));
        const platform::Gradient bevel({ { 0, mix(base, Color::white(), 0.6) }, { 1, mix(base, Color::black(), 0.55) } });
        g.drawLinearGradient(bevel, { c.x - 10, c.y + 10 }, { c.x + 10, c.y - 10 });
    }
    g.setFillColor(base);
    // The plain face covers the middle of the gradient, leaving it visible as a bevel 2.5 points
    // wide along the flat sides.
    g.fillPath(hexagon(c, 3));
}

struct Bank {
    const char* name;
    Draw draw;
};

const std::array<Bank, 5> banks = { {
    { "hexes26", drawHexes },
    { "autumn", drawAutumn },
    { "chalk", drawChalk },
    { "organic", drawOrganic },
    { "classic", drawClassic },
} };

} // namespace

const std::vector<std::string>& CellfallTileArtwork::bankNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (const Bank& bank : banks)
            result.emplace_back(bank.name);
        return result;
    }();
    return names;
}

std::unique_ptr<platform::BitmapContext> CellfallTileArtwork::draw(const std::string& name)
{
    for (const Bank& bank : banks) {
        if (name != bank.name)
            continue;
        // The strip is 52 by 728 pixels. Square n has its centre at 26n + 13 points, so the
        // painted tiles run from 39 to 247.
        auto strip = platform::BitmapContext::make(static_cast<int>(squareSide * scale),
            static_cast<int>(squareSide * squareCount * scale), scale);
        if (!strip)
            return nullptr;
        // Squares are counted from the strip's lower edge; only 1 to 9 are painted.
        for (int square = 1; square <= 9; ++square)
            bank.draw(*strip, { squareSide / 2, squareSide * square + squareSide / 2 }, square);
        return strip;
    }
    return nullptr;
}

} // namespace hvtools
