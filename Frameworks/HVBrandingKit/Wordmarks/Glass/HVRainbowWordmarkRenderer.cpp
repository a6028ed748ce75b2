/*
 * Renders a text as a glass bitmap and keeps recent results. A request becomes a key with a
 * rounded pixel width; a hit returns the stored image, while a miss takes the cached outlines,
 * picks one style for the whole image, paints glyph after glyph and stores the result after making
 * room. Glyphs are painted in design units under one transform, so line widths, the rim band and
 * bubble sizes grow with the image. The caches, tick and byte count are changed without a lock, so
 * calls must not overlap between threads.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkRenderer.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVGlassColor.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVGlassRandom.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassMaterial.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassPalette.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Shadow.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr std::size_t maximumImages = 32;
// The byte limit can bind long before the image count: at four bytes a pixel, an image 1536 wide
// and 400 high takes about 2.4 MB, so only six would fit.
constexpr std::int64_t maximumBytes = 16 * 1024 * 1024;
constexpr std::size_t maximumGeometries = 32;
// Both limits are multiples of 32, so clamping in pixelWidth() keeps sizes on its grid.
constexpr double minimumPixels = 320;
constexpr double maximumPixels = 1536;
// In design units, and shared by the rim band and the bubbles' distance from the edge.
constexpr double bevel = 0.42;
// Ends the search for glyphs too thin to hold the wanted number of bubbles.
constexpr int placementAttempts = 512;

// The appearance of one glyph, fixed for a whole image.
struct GlyphStyle {
    HVRainbowGlassPalette palette;
    bool ice = false;
    HVGlassColor backing;
    HVGlassColor outline;
    double outlineWidth = 0.1;
};

GlyphStyle glyphStyle(HVRainbowGlassFinish finish, bool dark, bool highContrast, bool opaque, bool enhancesLightContrast)
{
    GlyphStyle style;
    // On a light background the enhanced look borrows the dark palette.
    style.palette = HVRainbowGlassPalette::colors(finish, dark || enhancesLightContrast);
    style.ice = finish == HVRainbowGlassFinish::ice;
    const HVGlassColor middle(style.palette.middle);
    // The enhanced light look is tested first, so there `opaque` only raises the backing's alpha
    // from 0.9 to 1. The later branches serve the dark look and the plain light one.
    if (enhancesLightContrast && !dark) {
        style.backing = (style.ice ? HVGlassColor("243b50") : middle).withAlpha(opaque ? 1 : 0.9);
        style.outline = HVGlassColor("203349c0");
        style.outlineWidth = 0.16;
    } else if (opaque) {
        style.backing = (style.ice ? HVGlassColor(dark ? "31404b" : "d9e2e8") : middle).withAlpha(1);
        style.outline = HVGlassColor("ffffff80");
    } else {
        style.backing = HVGlassColor(dark ? "19263255" : "dce9ef55");
        style.outline = HVGlassColor("ffffff80");
    }
    // Has to come after the branches above, because it replaces the outline they chose; the
    // backing stays.
    if (highContrast) {
        style.outline = HVGlassColor(dark ? "f2f4f6" : "26323e");
        style.outlineWidth = 0.24;
    }
    return style;
}

platform::StrokeStyle rimBand()
{
    platform::StrokeStyle band;
    // A stroke is centred on the outline, so twice the bevel, 0.84, leaves a band 0.42 deep inside
    // the glyph.
    band.lineWidth = 2 * bevel;
    band.cap = platform::LineCap::round;
    band.join = platform::LineJoin::round;
    band.miterLimit = 2;
    return band;
}

// Erases the glyph's interior but for a band `bevel` deep along its edge, so
// the rim gradient stays only in that band. The caller has clipped to the
// glyph; the layer holds the interior less the band and wipes it out.
void clearInteriorLessBand(platform::GraphicsContext& context, const platform::Path& outline)
{
    platform::GraphicsStateSaver saver(context);
    // Set before the layer begins, this is how the finished layer is put back: whatever it holds
    // erases what lies beneath. The same operation set again inside the layer cuts the band out of
    // the fill.
    context.setCompositingOperation(platform::CompositingOperation::destinationOut);
    context.beginTransparencyLayer(1);
    context.setFillColor(platform::Color::black());
    context.fillPath(outline);
    context.setCompositingOperation(platform::CompositingOperation::destinationOut);
    context.setStrokeStyle(rimBand());
    context.strokePath(outline);
    context.endTransparencyLayer();
}

// Backing, colour, sheen and bubbles, kept off the rim band.
void paintBody(platform::GraphicsContext& context, const platform::Path& outline, const GlyphStyle& style, const std::string& bubbleKey)
{
    const auto box = outline.boundingBox();
    platform::GraphicsStateSaver saver(context);
    // The layer keeps the closing stroke from reaching the rim: it erases the band from the body
    // alone. Painted straight into the context, the same stroke would wipe out the rim gradient
    // just drawn.
    context.beginTransparencyLayer(1);
    context.setFillColor(style.backing.color());
    context.fillRect(box);
    HVRainbowGlassMaterial::drawColor(context, style.palette, box);
    HVRainbowGlassMaterial::drawSheen(context, style.ice, box);
    HVRainbowGlassMaterial::drawBubbles(context, HVRainbowWordmarkRenderer::bubbles(outline, bubbleKey, bevel), box);
    context.setCompositingOperation(platform::CompositingOperation::destinationOut);
    context.setStrokeStyle(rimBand());
    context.strokePath(outline);
    context.endTransparencyLayer();
}

// Works in three steps: a solid fill that casts the shadow, then the rim and body clipped to the
// glyph, then the outline on top.
void paintGlyph(platform::GraphicsContext& context, const platform::Path& outline, const GlyphStyle& style, const std::string& bubbleKey)
{
    {
        platform::GraphicsStateSaver saver(context);
        context.setFillColor(HVGlassColor(style.palette.rim).color());
        // Offset and blur are bitmap pixels, whatever the design scale.
        platform::fillPathWithShadow(context, outline, { { 0, 0.7 }, 0.8, HVGlassColor("00000066").color() });
    }
    {
        platform::GraphicsStateSaver saver(context);
        context.clipToPath(outline);
        HVRainbowGlassMaterial::drawRim(context, style.palette, outline.boundingBox());
        // This clears the interior of the solid fill from the first step as well, so a translucent
        // backing lies on empty pixels and not on the rim colour.
        clearInteriorLessBand(context, outline);
        paintBody(context, outline, style, bubbleKey);
    }
    // The clip has ended by now, so half of the outline's width falls outside the glyph. Restoring
    // the stroke colour matters to the next glyph, whose erasing strokes set none of their own and
    // would remove only part of the band with a translucent one.
    platform::GraphicsStateSaver saver(context);
    context.setStrokeColor(style.outline.color());
    context.setLineWidth(style.outlineWidth);
    context.strokePath(outline);
}

// One placement attempt's draws, in the order they are taken.
struct Attempt {
    double size;
    double x;
    double y;
};

// Tests the centre and the four corners of a square around it, not the whole area between them.
bool fitsInside(const platform::Path& glyph, platform::Point center, double reach)
{
    const platform::Point probes[] = { center, { center.x - reach, center.y - reach }, { center.x + reach, center.y - reach },
        { center.x - reach, center.y + reach }, { center.x + reach, center.y + reach } };
    return std::all_of(std::begin(probes), std::end(probes), [&](platform::Point p) { return glyph.contains(p, platform::FillRule::nonZero); });
}

bool clearsOthers(const std::vector<HVGlassBubble>& bubbles, const Attempt& attempt, double width, double height)
{
    return std::none_of(bubbles.begin(), bubbles.end(), [&](const HVGlassBubble& other) {
        const double distance = std::hypot((attempt.x - other.x) * width, (attempt.y - other.y) * height);
        // Two bubbles need at least 0.25 units between their edges. In a glyph 10 wide, sizes 0.05
        // and 0.07 have radii that sum to 0.6, so their centres must be 0.85 or more apart.
        return width * (attempt.size + other.size) / 2 + 0.25 > distance;
    });
}

} // namespace

HVRainbowWordmarkRenderer& HVRainbowWordmarkRenderer::shared()
{
    static HVRainbowWordmarkRenderer renderer;
    return renderer;
}

void HVRainbowWordmarkRenderer::reset()
{
    m_images.clear();
    m_geometries.clear();
    // The tick may restart only because no entry with an older use mark is left.
    m_tick = 0;
    m_byteCount = 0;
    m_generationCount = 0;
}

std::optional<std::int64_t> HVRainbowWordmarkRenderer::pixelWidth(double width, double scale)
{
    if (!std::isfinite(width) || !std::isfinite(scale))
        return std::nullopt;
    // Limited in floating point before the conversion, so a huge width (whose
    // product may even overflow to infinity) still lands on the largest size.
    const double raw = std::ceil(std::max(width, 1.0) * std::min(std::max(scale, 1.0), 3.0) / 32) * 32;
    return static_cast<std::int64_t>(std::clamp(raw, minimumPixels, maximumPixels));
}

HVRainbowWordmarkGeometry HVRainbowWordmarkRenderer::geometry(std::string_view text)
{
    if (const auto found = m_geometries.find(text); found != m_geometries.end())
        return found->second;
    HVRainbowWordmarkGeometry computed(text);
    // A full cache is emptied at once instead of tracking use. Callers hold copies, so none of
    // them is left with a dangling reference.
    if (m_geometries.size() >= maximumGeometries)
        m_geometries.clear();
    m_geometries.emplace(std::string(text), computed);
    return computed;
}

std::optional<HVRainbowWordmarkRenderer::Key> HVRainbowWordmarkRenderer::keyFor(std::string_view text, HVRainbowGlassFinish finish, bool dark,
    bool highContrast, bool opaque, bool enhancesLightContrast, double width, double scale)
{
    const auto pixels = pixelWidth(width, scale);
    if (!pixels)
        return std::nullopt;
    // In the dark look the enhancement changes nothing in glyphStyle(), so the flag is dropped and
    // both requests share one image.
    return Key { std::string(text), finish, dark, highContrast, opaque, enhancesLightContrast && !dark, *pixels };
}

void HVRainbowWordmarkRenderer::forgetImage(std::string_view text, HVRainbowGlassFinish finish, bool dark, bool highContrast, bool opaque,
    bool enhancesLightContrast, double width, double scale)
{
    const auto key = keyFor(text, finish, dark, highContrast, opaque, enhancesLightContrast, width, scale);
    if (!key)
        return;
    if (const auto found = m_images.find(*key); found != m_images.end()) {
        // The cost has to be read before the erase, which invalidates `found`.
        m_byteCount -= found->second.cost;
        m_images.erase(found);
    }
}

std::optional<platform::Image> HVRainbowWordmarkRenderer::image(std::string_view text, HVRainbowGlassFinish finish, bool dark,
    bool highContrast, bool opaque, bool enhancesLightContrast, double width, double scale)
{
    auto asked = keyFor(text, finish, dark, highContrast, opaque, enhancesLightContrast, width, scale);
    if (!asked)
        return std::nullopt;
    Key key = std::move(*asked);
    // Each request with a usable size gets a higher number, and a hit takes it over, so the
    // smallest number marks the image unused for longest.
    ++m_tick;
    if (auto found = m_images.find(key); found != m_images.end()) {
        found->second.used = m_tick;
        return found->second.image;
    }
    const auto shape = geometry(text);
    // Nothing is stored for a text without visible glyphs or for a failed drawing; the next
    // request tries again.
    if (shape.glyphs.empty())
        return std::nullopt;
    const double pixelScale = static_cast<double>(key.pixels) / 100;
    // At 608 pixels the scale is 6.08, so a design height of 24.8 gives 150.78 and is rounded up
    // to 151.
    const int height = static_cast<int>(std::clamp(std::ceil(shape.height * pixelScale), 1.0, static_cast<double>(platform::Image::maxSide)));
    const auto style = glyphStyle(finish, dark, highContrast, opaque, key.enhancesLightContrast);
    const auto drawn = platform::BitmapContext::drawnImage(static_cast<int>(key.pixels), height, 1, [&](platform::BitmapContext& context) {
        context.scale(pixelScale, pixelScale);
        // Together with the flip below, this turns the design's downward y into the bitmap's
        // upward one: design y 0 lands on the top edge, and the pixels gained by rounding up stay
        // at the bottom.
        context.translate(0, height / pixelScale);
        context.scale(1, -1);
        // The bubble key holds the text and the glyph's index but neither finish nor size, so one
        // glyph passes the same key in every look.
        for (std::size_t i = 0; i < shape.glyphs.size(); ++i)
            paintGlyph(context, shape.glyphs[i], style, "about:" + key.text + ":" + std::to_string(i));
    });
    if (!drawn)
        return std::nullopt;
    const platform::Image& image = *drawn;
    ++m_generationCount;
    // Widened before multiplying, so the product is formed in 64 bits.
    const std::int64_t cost = static_cast<std::int64_t>(image.bytesPerRow()) * image.pixelHeight();
    // Room is made before the new entry goes in, so the new image cannot be evicted by its own
    // arrival.
    evictFor(cost);
    m_images.emplace(std::move(key), Entry { image, m_tick, cost });
    m_byteCount += cost;
    return image;
}

void HVRainbowWordmarkRenderer::evictFor(std::int64_t cost)
{
    // Uses >= for the count because one more image is about to be added. An image larger than the
    // whole byte limit empties the cache, ends the loop and is stored all the same.
    while (!m_images.empty() && (m_images.size() >= maximumImages || m_byteCount + cost > maximumBytes)) {
        const auto oldest = std::min_element(m_images.begin(), m_images.end(),
            [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        m_byteCount -= oldest->second.cost;
        m_images.erase(oldest);
    }
}

// Places bubbles by trial: a random spot is kept if it lies well inside the glyph and clear of
// those already kept. The result can hold fewer than the target, or be empty, when the attempts
// run out.
std::vector<HVGlassBubble> HVRainbowWordmarkRenderer::bubbles(const platform::Path& glyph, std::string_view key, double bevelWidth)
{
    const auto box = glyph.boundingBox();
    const double width = box.width();
    const double height = box.height();
    HVGlassRandom counter(key);
    // Gives 3 to 7 bubbles: a draw of 0.5 makes floor(2.5) = 2 and a target of 5. The clamp holds
    // the top at 7 even for a draw of exactly 1.
    const std::size_t target = 3 + static_cast<std::size_t>(std::clamp(std::floor(5 * counter.next()), 0.0, 4.0));
    // A second generator, so that drawing the count takes nothing from the placement sequence.
    HVGlassRandom random(key);
    std::vector<HVGlassBubble> result;
    for (int attempt = 0; attempt < placementAttempts && result.size() < target; ++attempt) {
        Attempt a;
        // The order of the draws is part of the result: swapping or adding one would move the
        // bubbles of every text.
        a.size = 0.03 + 0.05 * random.next();
        a.x = 0.1 + 0.8 * random.next();
        a.y = 0.08 + 0.84 * random.next();
        const platform::Point center { box.minX() + width * a.x, box.minY() + height * a.y };
        // Radius plus rim band plus a gap of 0.1. Width 12 and size 0.05 give 0.3 + 0.42 + 0.1 =
        // 0.82. As the reach always exceeds 0.52, an upright stem 1.04 units wide or less gets no
        // bubbles.
        const double reach = width * a.size / 2 + bevelWidth + 0.1;
        if (!fitsInside(glyph, center, reach) || !clearsOthers(result, a, width, height))
            continue;
        // Opacity is drawn only for a kept bubble, so a rejected attempt uses three numbers and a
        // kept one four.
        result.push_back({ a.x, a.y, a.size, 0.68 + 0.32 * random.next() });
    }
    return result;
}

} // namespace hv
