/*
 * Joins an icon and rendered glass letters into one picture and keeps finished pictures in a
 * shared cache. A request looks there first; on a miss it loads the icon, renders the letters at a
 * fixed width, crops them to their ink and draws both side by side. A step that fails ends the
 * request with no picture and stores nothing. The cache is locked only inside its own calls, so
 * two threads may compose the same key at once, and the later insert replaces the earlier.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Collection/HVCollectionWordmarkRenderer.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Collection/HVCollectionBrand.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkRenderer.h"
#include "Platform/Graphics/BitmapContext.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>

namespace hv {

namespace {

// The letters are rendered at the renderer's widest size, one pixel per point.
constexpr double glassWidth = 1536;
// In pixels, added on each side of the ink before the crop is rounded outward.
constexpr double cropMargin = 2;
// A share of the cropped letters' height: letters 200 pixels high stand 48 pixels from the icon.
constexpr double gapFraction = 0.24;

// Bitmaps by key, bounded by count and cost; the oldest entry leaves first.
class CompositionCache {
public:
    std::optional<platform::Image> find(const std::string& key)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(key);
        if (found == m_entries.end())
            return std::nullopt;
        return found->second.image;
    }

    void insert(const std::string& key, const platform::Image& image, std::int64_t cost)
    {
        std::lock_guard lock(m_mutex);
        // A picture over the whole limit is refused before anything is evicted, since even an
        // empty cache could not hold it.
        if (cost > HVCollectionWordmarkRenderer::cacheCostLimit)
            return;
        // An earlier entry for the key goes first, so that its cost is not counted twice and the
        // key stands in m_order once.
        removeLocked(key);
        while (!m_order.empty()
            && (m_entries.size() + 1 > HVCollectionWordmarkRenderer::cacheCountLimit || m_cost + cost > HVCollectionWordmarkRenderer::cacheCostLimit))
            removeLocked(m_order.front());
        m_entries.emplace(key, Entry { image, cost });
        m_order.push_back(key);
        m_cost += cost;
    }

    std::size_t count()
    {
        std::lock_guard lock(m_mutex);
        return m_entries.size();
    }

    std::int64_t cost()
    {
        std::lock_guard lock(m_mutex);
        return m_cost;
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
        m_order.clear();
        m_cost = 0;
    }

private:
    struct Entry {
        platform::Image image;
        std::int64_t cost;
    };

    // Call with m_mutex held. The key may be a reference to the front of m_order, so erasing from
    // m_order has to come last: the key is gone after it.
    void removeLocked(const std::string& key)
    {
        const auto found = m_entries.find(key);
        if (found == m_entries.end())
            return;
        m_cost -= found->second.cost;
        m_entries.erase(found);
        m_order.erase(std::find(m_order.begin(), m_order.end(), key));
    }

    std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
    std::deque<std::string> m_order; // oldest first
    // The sum of the costs in m_entries; each change to the map must adjust it under the same
    // lock.
    std::int64_t m_cost = 0;
};

CompositionCache& cache()
{
    static CompositionCache instance;
    return instance;
}

const char* flag(bool value) { return value ? "true" : "false"; }

// The union of the glyphs' boxes; none without a glyph.
std::optional<platform::Rect> inkBox(const HVRainbowWordmarkGeometry& geometry)
{
    std::optional<platform::Rect> box;
    for (const auto& glyph : geometry.glyphs) {
        const auto r = glyph.boundingBox();
        if (!box) {
            box = r;
            continue;
        }
        const double minX = std::min(box->minX(), r.minX());
        const double minY = std::min(box->minY(), r.minY());
        box = platform::Rect(minX, minY, std::max(box->maxX(), r.maxX()) - minX, std::max(box->maxY(), r.maxY()) - minY);
    }
    return box;
}

// The icon is scaled to the letters' height with its aspect kept. A 512 × 512 icon beside letters
// of 1000 × 200 becomes 200 wide, and with the gap of 48 the picture is 1248 × 200.
std::optional<platform::Image> compose(const platform::Image& icon, const platform::Image& glass)
{
    const double h = glass.pixelHeight();
    const double iconWidth = double(icon.pixelWidth()) * h / double(icon.pixelHeight());
    const double gap = gapFraction * h;
    const double width = std::ceil(glass.pixelWidth() + iconWidth + gap);
    // Written as a negated range so that NaN, as from an icon of zero size, is refused too, before
    // the cast to int.
    if (!(width >= 1 && width <= platform::Image::maxSide))
        return std::nullopt;
    auto context = platform::BitmapContext::make(static_cast<int>(width), glass.pixelHeight());
    if (!context)
        return std::nullopt;
    context->setInterpolationQuality(platform::InterpolationQuality::high);
    context->drawImage(icon, { 0, 0, iconWidth, h });
    context->drawImage(glass, { iconWidth + gap, 0, double(glass.pixelWidth()), h });
    return context->makeImage();
}

} // namespace

// Each argument that changes the picture must be part of the key, or a bitmap made for one look
// would be returned for another.
std::string HVCollectionWordmarkRenderer::cacheKey(std::string_view text, HVRainbowGlassFinish finish, bool dark, bool highContrast,
    bool opaque, bool enhancesLightContrast)
{
    std::string key(text);
    for (const auto& part : { rawValue(finish), std::string(flag(dark)), std::string(flag(highContrast)), std::string(flag(opaque)),
             std::string(flag(enhancesLightContrast)) }) {
        key += '|';
        key += part;
    }
    return key;
}

// With 15.36 pixels per unit, a box at (10, 5) of 50 × 12 units spans 151.6 to 923.6 across and
// 74.8 to 263.12 in height, margins included. Rounded outward this is a crop at (151, 74) of 773 ×
// 190, if the image reaches that far.
platform::Rect HVCollectionWordmarkRenderer::cropRect(const platform::Rect& inkBox, double pixelsPerUnit, platform::Size imagePixels)
{
    const double x = inkBox.minX() * pixelsPerUnit - cropMargin;
    const double y = inkBox.minY() * pixelsPerUnit - cropMargin;
    const double maxX = x + inkBox.width() * pixelsPerUnit + 2 * cropMargin;
    const double maxY = y + inkBox.height() * pixelsPerUnit + 2 * cropMargin;
    // An infinite edge would otherwise be clamped to the image below and pass for a real crop.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(maxX) || !std::isfinite(maxY))
        return {};
    // Integral first (outward to whole pixels), then within the image.
    const double left = std::max(std::floor(x), 0.0);
    const double bottom = std::max(std::floor(y), 0.0);
    const double right = std::min(std::ceil(maxX), imagePixels.width);
    const double top = std::min(std::ceil(maxY), imagePixels.height);
    // A box wholly outside the image leaves the edges crossed after clamping; the empty result
    // tells the caller there is nothing to crop.
    if (!(right > left) || !(top > bottom))
        return {};
    return { left, bottom, right - left, top - bottom };
}

std::optional<platform::Image> HVCollectionWordmarkRenderer::image(std::string_view text, HVRainbowGlassFinish finish, bool dark,
    bool highContrast, bool opaque, bool enhancesLightContrast)
{
    const auto key = cacheKey(text, finish, dark, highContrast, opaque, enhancesLightContrast);
    if (auto cached = cache().find(key))
        return cached;
    const auto icon = HVCollectionBrand::prismloop();
    if (!icon)
        return std::nullopt;
    auto& renderer = HVRainbowWordmarkRenderer::shared();
    const auto glass = renderer.image(text, finish, dark, highContrast, opaque, enhancesLightContrast, glassWidth, 1);
    if (!glass)
        return std::nullopt;
    const auto box = inkBox(renderer.geometry(text));
    if (!box)
        return std::nullopt;
    // Glyph boxes are measured in units of which 100 span the bitmap's width, so a glass image
    // 1536 pixels wide gives 15.36. Taking the width from the image keeps the crop right if it
    // differs from the one asked for.
    const double k = glass->pixelWidth() / 100.0;
    const auto crop = cropRect(*box, k, { double(glass->pixelWidth()), double(glass->pixelHeight()) });
    if (crop.isEmpty())
        return std::nullopt;
    const auto letters = glass->cropped(crop);
    if (!letters)
        return std::nullopt;
    auto composed = compose(*icon, *letters);
    if (!composed)
        return std::nullopt;
    // The cost is the bitmap's size in bytes: 200 rows of 4992 bytes count as 998,400.
    cache().insert(key, *composed, std::int64_t(composed->bytesPerRow()) * composed->pixelHeight());
    return composed;
}

std::size_t HVCollectionWordmarkRenderer::cachedImageCount() { return cache().count(); }

std::int64_t HVCollectionWordmarkRenderer::cachedCost() { return cache().cost(); }

void HVCollectionWordmarkRenderer::resetCache() { cache().clear(); }

} // namespace hv
