#include "Kissring/KissringRenderer.h"

#include "HVCoreScreenSaver/HVGeometry.h"
#include "Kissring/KissringConfiguration.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// One pixel per point, at least one pixel, never more than the largest side.
int pixelsFor(double points)
{
    return static_cast<int>(std::clamp(std::ceil(points), 1.0, KissringRenderer::largestSide));
}

} // namespace

std::shared_ptr<KissringRenderer> KissringRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<KissringRenderer>(std::move(bundle), read);
}

// The effect has no resources, so the bundle is not kept.
KissringRenderer::KissringRenderer(std::shared_ptr<platform::Bundle>, const HVPreferences::Reader& read)
    : HVEffectRenderer(kissringControls(), "KissringFrameRate", read)
{
}

KissringRenderer::~KissringRenderer() = default;

KissringRenderer::CyclePosition KissringRenderer::position(std::uint64_t tick, std::int64_t layers)
{
    const auto length = static_cast<std::uint64_t>(discsPerLayer * std::max<std::int64_t>(layers, 1));
    return { tick / length, static_cast<std::int64_t>(tick % length) };
}

std::uint64_t KissringRenderer::cycleSeed(std::uint64_t seed, std::uint64_t cycle)
{
    return seed + cycle * cycleStride;
}

double KissringRenderer::acceptanceThreshold(platform::Size size)
{
    return std::max(0.25, std::min(size.width, size.height) / 1200);
}

std::optional<KissringRenderer::Disc> KissringRenderer::placeDisc(HVRandom& rng, const std::vector<Circle>& layer, platform::Size size)
{
    const double largest = std::max(size.width, size.height) * 0.125;
    const double threshold = acceptanceThreshold(size);
    for (int attempt = 0; attempt < attemptsPerDisc; ++attempt) {
        const double x = size.width * rng.unit();
        const double y = size.height * rng.unit();
        double radius = largest;
        for (const Circle& other : layer)
            radius = std::min(radius, std::hypot(x - other.x, y - other.y) - other.radius);
        if (radius > threshold) {
            const double hue = rng.unit();
            return Disc { { x, y, radius }, hue };
        }
    }
    return std::nullopt;
}

void KissringRenderer::reset()
{
    // Size, seed, cycle and generator may stay: without a bitmap the next
    // frame rebuilds and sets them all again.
    m_bitmap.reset();
    m_drawn = -1;
    m_circles.clear();
}

bool KissringRenderer::bitmapMatches(platform::Size size, const HVFrame& frame, CyclePosition at) const
{
    return m_bitmap && m_size == size && m_seed == frame.seed && m_cycle == at.cycle && at.disc >= m_drawn;
}

void KissringRenderer::rebuild(platform::Size size, const HVFrame& frame, std::uint64_t cycle)
{
    m_size = size;
    m_seed = frame.seed;
    m_cycle = cycle;
    m_drawn = -1;
    m_circles.clear();
    m_rng = HVRandom(cycleSeed(frame.seed, cycle));
    m_bitmap = platform::BitmapContext::make(pixelsFor(size.width), pixelsFor(size.height));
    if (!m_bitmap)
        return;
    platform::GraphicsStateSaver fill(*m_bitmap);
    m_bitmap->setFillColor(platform::Color::black());
    m_bitmap->fillRect({ { 0, 0 }, size });
}

void KissringRenderer::addDiscs(std::int64_t last)
{
    platform::GraphicsStateSaver saver(*m_bitmap);
    for (std::int64_t i = m_drawn + 1; i <= last; ++i) {
        // A new layer forgets the discs of the old one, which stay painted.
        if (i % discsPerLayer == 0)
            m_circles.clear();
        const auto disc = placeDisc(m_rng, m_circles, m_size);
        if (!disc)
            continue;
        const Circle& c = disc->circle;
        m_circles.push_back(c);
        m_bitmap->setFillColor(HVGeometry::color(disc->hue, 1.0));
        m_bitmap->fillEllipse({ { c.x - c.radius, c.y - c.radius }, { 2 * c.radius, 2 * c.radius } });
    }
    m_drawn = last;
}

void KissringRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    // The bitmap covers the whole rectangle, so there is no fill of our own.
    if (!HVGeometry::valid(rect))
        return;
    const platform::Size size { rect.width(), rect.height() };
    if (size.width > largestSide || size.height > largestSide)
        return;
    const CyclePosition at = position(HVGeometry::tick(frame, framesPerSecond()), preferences()["KissringEraseFreq"]);
    if (!bitmapMatches(size, frame, at))
        rebuild(size, frame, at.cycle);
    if (!m_bitmap)
        return;
    if (m_drawn < at.disc)
        addDiscs(at.disc);
    if (platform::GraphicsContext* context = platform::GraphicsContext::current()) {
        // The kept picture is opaque and covers the rectangle: it replaces
        // what is there, a copy rather than a blend.
        platform::GraphicsStateSaver saver(*context);
        context->setCompositingOperation(platform::CompositingOperation::copy);
        context->drawBitmap(*m_bitmap, rect);
    }
}

} // namespace hv
