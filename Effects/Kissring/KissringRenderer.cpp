#include "Kissring/KissringRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Kissring/KissringConfiguration.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hv {

namespace {

// One pixel per point, at least one pixel, never more than the largest side.
int pixelsFor(double points)
{
    return static_cast<int>(std::clamp(std::ceil(points), 1.0, KissringRenderer::largestSide));
}

bool fits(platform::Rect rect)
{
    return HVGeometry::valid(rect) && rect.width() <= KissringRenderer::largestSide && rect.height() <= KissringRenderer::largestSide;
}

// Where the picture's top-left pixel lands in the frame bitmap when drawing
// a picture of `pixels` into `rect` puts each of its pixels on one whole
// pixel of the frame at full opacity, so that copying pixels gives what
// drawing the image gives.
std::optional<platform::PixelRect> onePixelPerPixel(const platform::BitmapContext& frame, platform::Rect rect, platform::Size pixels)
{
    const platform::AffineTransform t = frame.userToDeviceTransform();
    if (t.a != 1 || t.b != 0 || t.c != 0 || t.d != -1 || frame.alpha() != 1 || rect.width() != pixels.width
        || rect.height() != pixels.height)
        return std::nullopt;
    const double left = rect.minX() + t.tx;
    const double top = t.ty - rect.maxY();
    if (!(std::fabs(left) < 1 << 30 && std::fabs(top) < 1 << 30) || left != std::floor(left) || top != std::floor(top))
        return std::nullopt;
    const int x = static_cast<int>(left), y = static_cast<int>(top);
    return platform::PixelRect { x, y, x + static_cast<int>(pixels.width), y + static_cast<int>(pixels.height) };
}

platform::Size pixelSize(const platform::BitmapContext& bitmap)
{
    return { static_cast<double>(bitmap.pixelWidth()), static_cast<double>(bitmap.pixelHeight()) };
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
    // Size, seed, cycle and generator may stay: without discs the next
    // frame restarts the cycle and sets them all again.
    m_bitmap.reset();
    m_drawn = -1;
    m_circles.clear();
    m_discs.clear();
    m_discs.shrink_to_fit();
    m_picture.forget();
    m_shownPicture.reset();
    m_heldFrame.forget();
}

bool KissringRenderer::followsCycle(platform::Size size, const HVFrame& frame, CyclePosition at) const
{
    return m_drawn >= 0 && m_size == size && m_seed == frame.seed && m_cycle == at.cycle && at.disc >= m_drawn;
}

void KissringRenderer::restart(platform::Size size, const HVFrame& frame, std::uint64_t cycle)
{
    m_size = size;
    m_seed = frame.seed;
    m_cycle = cycle;
    m_drawn = -1;
    m_circles.clear();
    m_discs.clear();
    m_rng = HVRandom(cycleSeed(frame.seed, cycle));
    m_bitmap.reset();
    m_picture.forget();
    m_shownPicture.reset();
}

void KissringRenderer::addDiscs(std::int64_t last)
{
    for (std::int64_t i = m_drawn + 1; i <= last; ++i) {
        // A new layer forgets the discs of the old one, which stay painted.
        if (i % discsPerLayer == 0)
            m_circles.clear();
        const auto disc = placeDisc(m_rng, m_circles, m_size);
        if (!disc)
            continue;
        m_circles.push_back(disc->circle);
        m_discs.push_back(*disc);
    }
    m_drawn = last;
}

void KissringRenderer::paintDiscs(platform::GraphicsContext& context, platform::Point origin, std::size_t first, std::size_t end,
    const std::optional<platform::Rect>& within) const
{
    for (std::size_t i = first; i < end; ++i) {
        const Circle& c = m_discs[i].circle;
        const platform::Rect square { c.x - c.radius + origin.x, c.y - c.radius + origin.y, 2 * c.radius, 2 * c.radius };
        // A pixel more for the edge's antialiasing, and one for rounding.
        if (within && square.insetBy(-2, -2).intersection(*within).isEmpty())
            continue;
        context.setFillColor(HVGeometry::color(m_discs[i].hue, 1.0));
        context.fillEllipse(square);
    }
}

bool KissringRenderer::paintsEveryPixel(platform::Rect rect) const
{
    return fits(rect);
}

void KissringRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    if (!fits(rect))
        return;
    const platform::Size size { rect.width(), rect.height() };
    const CyclePosition at = position(HVGeometry::tick(frame, framesPerSecond()), preferences()["KissringEraseFreq"]);
    if (!followsCycle(size, frame, at))
        restart(size, frame, at.cycle);
    if (m_drawn < at.disc)
        addDiscs(at.disc);
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!context || drawInFrame(*context, rect))
        return;
    m_picture.forget();
    if (!updateBitmap()) {
        // No picture could be made: the frame is black, as under any effect.
        m_shownPicture.reset();
        m_heldFrame.forget();
        platform::GraphicsStateSaver saver(*context);
        context->setFillColor(platform::Color::black());
        context->fillRect(rect);
        return;
    }
    show(*context, rect);
}

bool KissringRenderer::drawInFrame(platform::GraphicsContext& context, platform::Rect rect)
{
    auto* frame = dynamic_cast<platform::BitmapContext*>(&context);
    const auto origin = frame ? onePixelPerPixel(*frame, rect, { double(pixelsFor(m_size.width)), double(pixelsFor(m_size.height)) }) : std::nullopt;
    if (!origin || !(*origin == platform::PixelRect { 0, 0, frame->pixelWidth(), frame->pixelHeight() }))
        return false;
    platform::GraphicsStateSaver saver(context);
    context.setCompositingOperation(platform::CompositingOperation::sourceOver);
    // The discs only grow within a cycle, and a new one forgets the picture.
    const bool drawn = m_picture.draw(context, rect, true, m_discs.size(),
        [&](platform::GraphicsContext& into, std::size_t first, std::size_t end, const std::optional<platform::Rect>& within) {
            paintDiscs(into, rect.origin, first, end, within);
        });
    if (!drawn)
        return false;
    // The frame holds the picture from now on.
    m_bitmap.reset();
    m_shownPicture.reset();
    m_picture.remember(context, rect);
    return true;
}

bool KissringRenderer::updateBitmap()
{
    if (!m_bitmap) {
        m_bitmap = platform::BitmapContext::make(pixelsFor(m_size.width), pixelsFor(m_size.height));
        if (!m_bitmap)
            return false;
        m_discsInBitmap = 0;
        platform::GraphicsStateSaver fill(*m_bitmap);
        m_bitmap->setFillColor(platform::Color::black());
        m_bitmap->fillRect({ { 0, 0 }, m_size });
    }
    platform::GraphicsStateSaver saver(*m_bitmap);
    paintDiscs(*m_bitmap, { 0, 0 }, m_discsInBitmap, m_discs.size(), std::nullopt);
    m_discsInBitmap = m_discs.size();
    return true;
}

void KissringRenderer::show(platform::GraphicsContext& context, platform::Rect rect)
{
    // A frame bitmap whose pixels are the picture's one for one gets them
    // copied: only what changed since the last copy when it still holds that
    // copy (nothing drawn into it since), else all of them.
    auto* frame = dynamic_cast<platform::BitmapContext*>(&context);
    if (const auto origin = frame ? onePixelPerPixel(*frame, rect, pixelSize(*m_bitmap)) : std::nullopt) {
        // The window clears its bitmap before every frame; the clear is held
        // back, and dropped here when the frame otherwise holds the last copy.
        // Whatever was drawn over that copy since (the entrance's wordmark)
        // is copied again with what the picture changed.
        const auto drawnOver = m_shownPicture ? m_heldFrame.drawnOverPixels(*frame, rect) : std::nullopt;
        const platform::DamageRegion changed = drawnOver ? changedSinceShown(*drawnOver, *origin)
                                                         : platform::DamageRegion({ 0, 0, m_bitmap->pixelWidth(), m_bitmap->pixelHeight() });
        if (copyPixels(*frame, changed, *origin)) {
            m_shownPicture = m_bitmap->damageMark();
            m_heldFrame.remember(*frame, rect);
            return;
        }
    }
    m_shownPicture.reset();
    m_heldFrame.forget();
    platform::GraphicsStateSaver saver(context);
    if (frame) {
        // Pixels the picture covers only in part keep some of what was under
        // them, and a bitmap keeps its pixels from frame to frame: black
        // there, as under any effect.
        context.setFillColor(platform::Color::black());
        context.fillRect(rect);
    }
    // The kept picture is opaque and covers the rectangle: it replaces
    // what is there, a copy rather than a blend.
    context.setCompositingOperation(platform::CompositingOperation::copy);
    context.drawBitmap(*m_bitmap, rect);
}

platform::DamageRegion KissringRenderer::changedSinceShown(const platform::DamageRegion& drawnOver, platform::PixelRect origin) const
{
    platform::DamageRegion changed = m_bitmap->damageSince(*m_shownPicture);
    for (const platform::PixelRect& part : drawnOver.rects())
        changed.add({ part.left - origin.left, part.top - origin.top, part.right - origin.left, part.bottom - origin.top });
    return changed;
}

bool KissringRenderer::copyPixels(platform::BitmapContext& frame, const platform::DamageRegion& changed, platform::PixelRect origin)
{
    const platform::BitmapContext::PremultipliedPixels source = m_bitmap->premultipliedPixels();
    if (!source.rows)
        return false;
    const platform::DamageRegion within = changed.intersection({ 0, 0, source.width, source.height });
    for (const platform::PixelRect& part : within.rects()) {
        const platform::PixelRect target { origin.left + part.left, origin.top + part.top, origin.left + part.right, origin.top + part.bottom };
        const auto pixels = frame.beginDirectDrawing(target);
        if (!pixels)
            return false;
        const bool whole = pixels->bounds == target;
        if (whole) {
            for (int y = part.top; y < part.bottom; ++y)
                std::memcpy(pixels->row(target.top + y - part.top) + target.left, source.row(y) + part.left, std::size_t(part.width()) * 4);
        }
        frame.endDirectDrawing();
        if (!whole)
            return false;
    }
    return true;
}

} // namespace hv
