#include "Dimscribe/DimscribeRenderer.h"

#include "Dimscribe/DimscribeConfiguration.h"
#include "HVCoreScreenSaver/HVGeometry.h"
#include "HVCoreScreenSaver/HVRandom.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;
// The figure reaches this share of the width and height from the centre.
constexpr double reach = 0.44;

// The sine's sign with its square's size: points crowd toward the middle.
double signedSquare(double v)
{
    return v * std::fabs(v);
}

} // namespace

std::shared_ptr<DimscribeRenderer> DimscribeRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<DimscribeRenderer>(bundle, read);
}

DimscribeRenderer::DimscribeRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(dimscribeControls(), "DimscribeFrameRate", read)
{
}

double DimscribeRenderer::verticalPhase(std::uint64_t seed)
{
    HVRandom g(seed);
    return twoPi * g.unit();
}

double DimscribeRenderer::time(std::uint64_t tick)
{
    return static_cast<double>(tick % tickPeriod) * timeStep;
}

platform::Size DimscribeRenderer::squareSize(platform::Rect rect)
{
    return { std::max(rect.width() / 900, 1.2), std::max(rect.height() / 600, 1.2) };
}

platform::Point DimscribeRenderer::plotted(int copy, int p, double t, double psi, platform::Rect rect)
{
    const double theta = twoPi * p / pointsPerCopy;
    const double v = std::sin(3 * theta + t + 0.03 * copy);
    const double w = std::sin(4 * theta + psi + 0.71 * t);
    return { rect.midX() + reach * rect.width() * signedSquare(v), rect.midY() + reach * rect.height() * signedSquare(w) };
}

void DimscribeRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;

    const double t = time(HVGeometry::tick(frame, framesPerSecond()));
    const double psi = verticalPhase(frame.seed);
    const platform::Size square = squareSize(rect);

    platform::GraphicsStateSaver saved(*context);
    // Copy 4, the most opaque, ends on top.
    for (int copy = 0; copy < copyCount; ++copy) {
        platform::Path path;
        for (int p = 0; p < pointsPerCopy; ++p)
            path.addRect({ plotted(copy, p, t, psi, rect), square });
        context->setFillColor(HVGeometry::color(0.075 * copy + 0.03 * t, 0.35 + 0.15 * copy));
        context->fillPath(path);
    }
}

} // namespace hv
