/*
 * Draws a skin's slab with its glow, grain and still aurora into a bitmap that is kept and reused
 * until the size, backing scale, reading direction or presence of a moving aurora changes. What
 * moves or takes the pointer lives in subviews above that picture: the animated aurora at the
 * bottom, then the hairline border, then an optional drag layer. The slab is the view's bounds
 * less a strip at the bottom, and layoutLayers gives the subviews that same rectangle, so drawing
 * and layers stay aligned.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinSurface.h"

#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraStill.h"
#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraView.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinBlurredDrawing.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinBrushedGrain.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinDiagonal.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinWindowDragLayer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/ShapePaths.h"
#include "Platform/Graphics/Shadow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hv {

namespace {

// Falls back for zero, negative, infinite and NaN input, so the later multiplications by the scale
// start from a usable number.
double positiveOr(double value, double fallback)
{
    return std::isfinite(value) && value > 0 ? value : fallback;
}

double nonNegative(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0;
}

// The hairline over the slab, stroked inside its edge; it takes no clicks.
class SurfaceBorder final : public platform::View {
public:
    SurfaceBorder(const HVSkinStyle& style, double cornerRadius)
        : m_style(style)
        , m_cornerRadius(cornerRadius)
    {
        setHitTestingDisabled(true);
        setAccessibilityElement(false);
    }

    void setCornerRadius(double radius) { m_cornerRadius = radius; }

    void drawRect(platform::Rect) override
    {
        auto* context = platform::GraphicsContext::current();
        const auto area = bounds();
        if (!context || area.isEmpty())
            return;
        const bool light = isLight(m_style.requestedFinish());
        const bool contrast = m_style.increaseContrast();
        const double width = contrast ? 2 : 0.7;
        const double opacity = contrast ? 0.9 : (light ? 0.22 : 0.17);
        // A stroke is centred on its path, so moving the path in by half the width puts the outer
        // edge of the line on the bounds. At width 2 the path lies 1 point inside.
        const auto inset = area.insetBy(width / 2, width / 2);
        if (inset.isEmpty())
            return;
        context->setStrokeColor(light ? platform::Color::black(opacity) : platform::Color::white(opacity));
        context->setLineWidth(width);
        // The radius shrinks by the same half width to keep the corners parallel: radius 12 with
        // width 2 strokes at 11. The floor of 0 covers square corners.
        context->strokePath(platform::continuousRoundedRectPath(inset, std::max(m_cornerRadius - width / 2, 0.0)));
    }

private:
    HVSkinStyle m_style;
    double m_cornerRadius;
};

} // namespace

HVSkinSurface::HVSkinSurface(HVSkinStyle style, double scale, double cornerRadius, double bottomInset, HVSkinMotion motion,
    HVSkinWindowBackground windowBackground, platform::Rect frame)
    : View(frame)
    , m_style(style)
    , m_scale(positiveOr(scale, 1))
    , m_cornerRadius(nonNegative(cornerRadius))
    , m_bottomInset(nonNegative(bottomInset))
    , m_motion(motion)
    , m_windowBackground(std::move(windowBackground))
{
    setAccessibilityElement(false);
    m_border = std::make_shared<SurfaceBorder>(m_style, scaledCornerRadius());
    // Runs before the border and drag layer are added, so an aurora made here is already at the
    // bottom.
    updateAuroraLayer();
    addSubview(m_border);
    if (m_windowBackground.draggable) {
        m_dragLayer = std::make_shared<HVSkinWindowDragLayer>(slabRect(), scaledCornerRadius(), m_windowBackground.doubleClick);
        addSubview(m_dragLayer);
    } else {
        // Nothing here takes the pointer: clicks reach what lies behind.
        setHitTestingDisabled(true);
    }
    layoutLayers();
}

HVSkinSurface::~HVSkinSurface()
{
    // An aurora still running is dismantled before it is released, the same order
    // updateAuroraLayer keeps.
    if (m_aurora)
        m_aurora->dismantle();
}

void HVSkinSurface::viewEnvironmentDidChange()
{
    const bool moved = m_aurora != nullptr;
    updateAuroraLayer();
    // With the aurora's presence unchanged the kept bitmap still fits in that respect. A changed
    // reading direction needs no reset here, as drawRect compares it with the bitmap's.
    if (moved == (m_aurora != nullptr))
        return;
    // The still aurora is part of the kept slab only while none moves.
    m_drawn.reset();
    layoutLayers();
}

platform::Rect HVSkinSurface::slabRect() const
{
    const auto area = bounds();
    // The strip left free lies at the bottom, since y points up: 100 points high with inset 10 at
    // scale 2 leaves a slab 80 high starting 20 above the lower edge. An inset larger than the
    // view gives height 0, and drawSlab then draws nothing.
    const double height = std::max(0.0, area.height() - m_bottomInset * m_scale);
    return { area.minX(), area.maxY() - height, area.width(), height };
}

double HVSkinSurface::scaledCornerRadius() const
{
    return m_cornerRadius * m_scale;
}

bool HVSkinSurface::showsGrain() const
{
    return isBrushedMetal(m_style.requestedFinish()) && !m_style.increaseContrast();
}

bool HVSkinSurface::showsUnderglow() const
{
    if (m_style.increaseContrast() || m_style.reduceTransparency())
        return false;
    const auto finish = m_style.requestedFinish();
    // The mirror of HVSkinStyle::glow: where that is clear this is true, and the other way round,
    // so without accommodations exactly one of the two lights the slab. A launch glow on
    // silverChrome gives the coloured shadow, on rainbowLight the underglow.
    return m_style.launchGlow() ? isRainbow(finish) : isLight(finish);
}

bool HVSkinSurface::animatesAurora() const
{
    return m_style.showsAurora() && isAnimated(m_style.requestedFinish()) && m_motion.enabled && !reduceMotion();
}

void HVSkinSurface::updateAuroraLayer()
{
    const bool animated = animatesAurora();
    // Acts only on a change, so repeated calls keep a running aurora instead of starting a new
    // one.
    if (animated && !m_aurora) {
        m_aurora = HVSkinAuroraView::make(isLight(m_style.requestedFinish()), m_motion);
        // Below the border and the drag layer.
        auto above = subviews();
        // Views are added on top, so the others come off and go back in their old order to leave
        // the aurora beneath them. The loop walks its own list, which removal does not disturb.
        for (const auto& view : above)
            view->removeFromSuperview();
        addSubview(m_aurora);
        for (const auto& view : above)
            addSubview(view);
    } else if (!animated && m_aurora) {
        m_aurora->dismantle();
        m_aurora->removeFromSuperview();
        m_aurora.reset();
    }
}

void HVSkinSurface::layoutLayers()
{
    const auto slab = slabRect();
    const double radius = scaledCornerRadius();
    if (m_aurora) {
        m_aurora->setFrame(slab);
        m_aurora->setClipCornerRadius(radius);
    }
    m_border->setFrame(slab);
    if (m_dragLayer)
        m_dragLayer->setFrame(slab);
}

void HVSkinSurface::resizeSubviewsWithOldSize(platform::Size oldSize)
{
    View::resizeSubviewsWithOldSize(oldSize);
    // Comes after the base class's resizing so that the slab's rectangle has the last word on the
    // layers' frames.
    layoutLayers();
}

platform::View* HVSkinSurface::hitTest(platform::Point point)
{
    // Only the drag layer can answer; the border and aurora are never asked, and without a drag
    // layer the pointer passes through.
    if (isHidden() || hitTestingDisabled() || !m_dragLayer || !frame().contains(point))
        return nullptr;
    // The point arrives in the superview's coordinates, as the frame test above needs, and is
    // moved into this view's own before the drag layer sees it.
    const platform::Point local { point.x - frame().minX() + bounds().minX(), point.y - frame().minY() + bounds().minY() };
    return m_dragLayer->hitTest(local);
}

void HVSkinSurface::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    const auto area = bounds();
    const double scale = context->backingScale();
    const auto direction = userInterfaceLayoutDirection();
    if (!m_drawn || m_drawn->size != area.size || m_drawn->backingScale != scale || m_drawn->direction != direction) {
        m_drawn.reset();
        // Rounded up so a fractional edge keeps its last pixel: 33.3 points at scale 2 is 66.6 and
        // takes 67 pixels. The cap at 1e9 below keeps the conversion to an integer in range for
        // huge sides.
        const double width = std::ceil(area.width() * scale), height = std::ceil(area.height() * scale);
        // Sides beyond what a bitmap holds draw directly, as before.
        auto bitmap = width >= 1 && height >= 1 && platform::Image::sizeIsAllowed(std::int64_t(std::min(width, 1e9)), std::int64_t(std::min(height, 1e9)))
            ? platform::BitmapContext::make(int(width), int(height), scale)
            : nullptr;
        // Nothing is kept on this path, so the slab is painted afresh on each draw.
        if (!bitmap) {
            drawSlab(*context, direction);
            return;
        }
        // Bounds need not start at zero; this shifts their origin to the bitmap's corner.
        bitmap->translate(-area.minX(), -area.minY());
        drawSlab(*bitmap, direction);
        m_drawn = DrawnSlab { area.size, scale, direction, bitmap->makeImage() };
    }
    // Drawn at the bitmap's own size rather than the view's, so its pixels are not squeezed: 67
    // pixels at scale 2 cover 33.5 points, not 33.3.
    context->drawImage(m_drawn->image, { area.origin, { m_drawn->image.pixelWidth() / scale, m_drawn->image.pixelHeight() / scale } });
}

void HVSkinSurface::drawSlab(platform::GraphicsContext& context, platform::LayoutDirection direction) const
{
    const auto slab = slabRect();
    if (slab.isEmpty())
        return;
    const double r = scaledCornerRadius();
    const auto path = platform::continuousRoundedRectPath(slab, r);
    // The underglow and the glow both sit this far below the slab. The kept bitmap covers just the
    // view's bounds, so whatever falls past them is cut off; the bottom inset makes the room.
    const double drop = 7 * m_scale;
    if (showsUnderglow()) {
        const platform::Rect moved { slab.minX(), slab.minY() - drop, slab.width(), slab.height() };
        platform::GraphicsStateSaver saver(context);
        context.setAlpha(0.64);
        drawBlurred(context, moved, 4 * m_scale, [&](platform::GraphicsContext& layer) {
            platform::GraphicsStateSaver inner(layer);
            // The gradient is cut to the slab's shape inside the blurred layer, so the blur
            // softens the rounded outline too.
            layer.clipToPath(platform::continuousRoundedRectPath(moved, r));
            const auto across = HVSkinDiagonal::leadingToTrailing(moved, direction);
            layer.drawLinearGradient(platform::Gradient::evenlySpaced(m_style.rainbowUnderglow()), across.from, across.to);
        });
    }
    const auto glow = m_style.glow();
    if (glow.alpha() > 0) {
        platform::GraphicsStateSaver saver(context);
        context.setFillColor(platform::Color::black());
        // The black fill is there to cast the shadow; the opaque surface gradient painted next
        // covers it.
        platform::fillPathWithShadow(context, path, { { 0, -drop }, 4 * m_scale, glow });
    }
    // The clip lasts to the end of the function, so gradient, grain and still aurora stay inside
    // the slab. It has to follow the glows, which spill outside.
    platform::GraphicsStateSaver saver(context);
    context.clipToPath(path);
    const auto diagonal = HVSkinDiagonal::topLeadingToBottomTrailing(slab, direction);
    context.drawLinearGradient(platform::Gradient(m_style.surfaceStops()), diagonal.from, diagonal.to);
    if (showsGrain())
        HVSkinBrushedGrain::draw(context, slab, m_scale, m_style.requestedFinish() == HVSkinFinish::brushedMetalLight);
    // Left out while an animated aurora lies above, so the two do not show at once.
    if (m_style.showsAurora() && !m_aurora)
        HVSkinAuroraStill::draw(context, slab, isLight(m_style.requestedFinish()));
}

} // namespace hv
