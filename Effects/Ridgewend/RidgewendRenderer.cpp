#include "Ridgewend/RidgewendRenderer.h"

#include "HVCoreScreenSaver/HVGeometry.h"
#include "HVCoreScreenSaver/HVRandom.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Ridgewend/RidgewendConfiguration.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hv {

namespace {

constexpr int hillCount = 12;

struct Hill {
    double x = 0;
    double y = 0;
    double sigma = 0;
    double height = 0;
};

// Low ground darker green, high ground brighter and more yellow.
platform::Color groundColor(double height, double hueShift)
{
    return platform::Color::fromHSB(0.34 - 0.22 * height + hueShift, 0.7 - 0.25 * height, 0.25 + 0.7 * height, 1);
}

} // namespace

std::shared_ptr<RidgewendRenderer> RidgewendRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<RidgewendRenderer>(bundle, read);
}

RidgewendRenderer::RidgewendRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(ridgewendControls(), "RidgewendFrameRate", read)
{
}

RidgewendRenderer::~RidgewendRenderer() = default;

std::vector<double> RidgewendRenderer::landscapeHeights(std::uint64_t seed)
{
    HVRandom g(seed);
    std::array<Hill, hillCount> hills;
    for (Hill& hill : hills) {
        hill.x = g.unit();
        hill.y = g.unit();
        hill.sigma = g.between(0.04, 0.16);
        hill.height = g.between(0.15, 0.6);
    }
    std::vector<double> heights;
    heights.reserve(cornersPerSide * cornersPerSide);
    for (int j = 0; j < cornersPerSide * cornersPerSide; ++j) {
        const double u = static_cast<double>(j % cornersPerSide) / cellsPerSide;
        const double v = static_cast<double>(j / cornersPerSide) / cellsPerSide;
        double value = 0;
        for (const Hill& hill : hills)
            value += hill.height * std::exp(-((u - hill.x) * (u - hill.x) + (v - hill.y) * (v - hill.y)) / (hill.sigma * hill.sigma));
        heights.push_back(value);
    }
    return heights;
}

int RidgewendRenderer::shownCells(std::uint64_t tick)
{
    return static_cast<int>(std::min<std::uint64_t>(4 * std::min(tick, cycleLength) + 4, cellCount));
}

platform::Point RidgewendRenderer::corner(platform::Rect rect, int column, int row, double height)
{
    const double a = static_cast<double>(column) / cellsPerSide;
    const double b = static_cast<double>(row) / cellsPerSide;
    const double h = std::min(height, 1.0);
    const double w = rect.width();
    const double ht = rect.height();
    return { rect.midX() + (a - b) * 0.43 * w, rect.minY() + ht * (0.72 - 0.28 * (a + b) + 0.24 * h) };
}

void RidgewendRenderer::landscape(std::uint64_t seed)
{
    if (m_cachedSeed == seed)
        return;
    m_cachedSeed = seed;
    m_heights = landscapeHeights(seed);
}

void RidgewendRenderer::reset()
{
    m_cachedSeed.reset();
    m_heights.clear();
}

void RidgewendRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    const std::uint64_t tick = HVGeometry::tick(frame, framesPerSecond());
    landscape(frame.seed + tick / cycleLength);
    const std::uint64_t v = tick % cycleLength;
    const int shown = shownCells(v);
    const double hueShift = 0.025 * std::sin(0.005 * static_cast<double>(v));

    // Every corner is placed once per frame; cells share them.
    std::vector<platform::Point> corners(m_heights.size());
    for (std::size_t j = 0; j < m_heights.size(); ++j)
        corners[j] = corner(rect, static_cast<int>(j % cornersPerSide), static_cast<int>(j / cornersPerSide), m_heights[j]);
    const auto at = [&](int column, int row) { return corners[static_cast<std::size_t>(row * cornersPerSide + column)]; };

    // Row by row from the back: cells further forward cover those behind.
    // Each is filled, then faintly outlined, straight into the frame's
    // pixels through the raster layer: a thousand small shapes scan-converted
    // by the drawing system cost several times what their pixels do.
    m_cells.resize(static_cast<std::size_t>(shown));
    for (int q = 0; q < shown; ++q) {
        const int row = q / cellsPerSide;
        const int column = q % cellsPerSide;
        HVRasterLayer::Polygon& cell = m_cells[static_cast<std::size_t>(q)];
        cell.points = { at(column, row), at(column + 1, row), at(column + 1, row + 1), at(column, row + 1) };
        cell.fill = groundColor(std::min(m_heights[static_cast<std::size_t>(row * cornersPerSide + column)], 1.0), hueShift);
        cell.outline = platform::Color::grey(0.9, 0.17);
    }
    m_raster.fillPolygons(*context, m_cells, std::max(rect.width() / 1800, 0.3));
}

} // namespace hv
