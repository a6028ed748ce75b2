#include "Platform/Graphics/ResampledImageCache.h"

#include "Platform/Graphics/BitmapContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

ResampledImageCache::ResampledImageCache(std::size_t capacity)
    : m_capacity(std::max<std::size_t>(capacity, 1))
{
}

namespace {

// How far, in pixels of a copy `scale` times the source's size, a filter
// reads: a downscaling filter reaches at most three pixels of the copy, an
// upscaling one two of the source; with a pixel to spare.
double filterReach(double scale)
{
    return 3 + 2 * std::max(scale, 1.0) + 1;
}

// The rows (y 0 the top row) of a copy of `source` `height` pixels high that
// the source's rows with bytes reach through the filter; none for a clear source.
ZeroedPages::Rows rowsReached(const Image& source, int height)
{
    const auto rows = source.rowsWithBytes();
    if (rows.first == rows.end)
        return {};
    const double sy = double(height) / source.pixelHeight();
    const double reach = filterReach(sy);
    const double first = std::clamp(std::floor(double(rows.first) * sy - reach), 0.0, double(height));
    const double end = std::clamp(std::ceil(double(rows.end) * sy + reach), 0.0, double(height));
    return { std::size_t(first), std::size_t(end) };
}

// `source` drawn over the whole of a bitmap of one pixel a point. Only the
// rows its rows with bytes reach are drawn: the others come out clear
// either way, and a copy's clear rows, never touched, hold no memory. (The
// backend then filters only the part of the source those rows read, which
// can round a filtered pixel one level apart from filtering the whole.)
void drawOver(BitmapContext& context, const Image& source, InterpolationQuality quality, ZeroedPages::Rows rows)
{
    if (rows.first == rows.end)
        return;
    const Rect bounds = context.bounds();
    context.save();
    context.clipToRect({ bounds.minX(), bounds.height() - double(rows.end), bounds.width(), double(rows.end - rows.first) });
    context.setInterpolationQuality(quality);
    context.drawImage(source, bounds);
    context.restore();
}

// `source` drawn over a bitmap of the pixel size, one pixel a point.
std::unique_ptr<BitmapContext> drawnAtPixelSize(const Image& source, int pixelWidth, int pixelHeight, InterpolationQuality quality)
{
    auto context = BitmapContext::make(pixelWidth, pixelHeight);
    if (context)
        drawOver(*context, source, quality, rowsReached(source, pixelHeight));
    return context;
}

} // namespace

Image ResampledImageCache::resample(const Image& source, int pixelWidth, int pixelHeight, InterpolationQuality quality)
{
    if (pixelWidth == source.pixelWidth() && pixelHeight == source.pixelHeight())
        return source;
    const auto rows = rowsReached(source, pixelHeight);
    const auto drawn = BitmapContext::drawnImage(pixelWidth, pixelHeight, 1, [&](BitmapContext& context) { drawOver(context, source, quality, rows); }, rows);
    return drawn ? drawn->withPointSize(source.pointSize()) : source;
}

std::unique_ptr<BitmapContext> ResampledImageCache::resampleToBitmap(const Image& source, int pixelWidth, int pixelHeight, InterpolationQuality quality)
{
    if (pixelWidth == source.pixelWidth() && pixelHeight == source.pixelHeight())
        return nullptr;
    auto kept = BitmapContext::make(pixelWidth, pixelHeight, pixelWidth / source.pointSize().width);
    if (!kept || kept->size() != source.pointSize())
        return nullptr;
    // Drawn one pixel a point as resample() draws, then moved into the
    // bitmap of the source's point size, so the pixels are resample()'s.
    const auto drawn = drawnAtPixelSize(source, pixelWidth, pixelHeight, quality);
    if (!drawn)
        return nullptr;
    const auto pixels = drawn->premultipliedPixels();
    kept->replacePremultipliedPixels(pixels.rows, std::size_t(pixels.bytesPerRow) * std::size_t(pixels.height), std::size_t(pixels.bytesPerRow));
    return kept;
}

bool ResampledImageCache::matches(const Entry& entry, const Image& source, const Rect& part, int pixelWidth, int pixelHeight, InterpolationQuality quality)
{
    // Pixels are shared between copies of an image and never change, so the
    // same pixel buffer means the same picture.
    return entry.source.storedBytes() == source.storedBytes() && entry.source.pixelWidth() == source.pixelWidth()
        && entry.source.pixelHeight() == source.pixelHeight() && entry.source.pointSize() == source.pointSize() && entry.part == part
        && entry.pixelWidth == pixelWidth && entry.pixelHeight == pixelHeight && entry.quality == quality;
}

std::optional<Image> ResampledImageCache::lookUp(const Image& source, const Rect& part, int pixelWidth, int pixelHeight, InterpolationQuality quality)
{
    const std::uint64_t lookup = m_lookups++;
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
        [&](const Entry& entry) { return matches(entry, source, part, pixelWidth, pixelHeight, quality); });
    if (found == m_entries.end())
        return std::nullopt;
    if (!found->copy) {
        found->copy = found->packed->unpack();
        found->packed.reset();
        // Without memory for it the copy is made again, as if forgotten.
        if (!found->copy) {
            m_entries.erase(found);
            return std::nullopt;
        }
    }
    m_entries.splice(m_entries.begin(), m_entries, found);
    m_entries.front().lastLookup = lookup;
    return m_entries.front().copy;
}

Image ResampledImageCache::resampled(const Image& source, int pixelWidth, int pixelHeight, InterpolationQuality quality)
{
    return *resampled(source, Rect(), pixelWidth, pixelHeight, quality);
}

std::optional<Image> ResampledImageCache::resampled(const Image& source, const Rect& part, int pixelWidth, int pixelHeight, InterpolationQuality quality)
{
    std::lock_guard lock(m_mutex);
    if (auto kept = lookUp(source, part, pixelWidth, pixelHeight, quality))
        return kept;
    std::optional<Image> copy = source;
    if (!part.isEmpty())
        copy = source.cropped(part);
    if (!copy)
        return std::nullopt;
    copy = resample(*copy, pixelWidth, pixelHeight, quality);
    const std::size_t bytes = std::size_t(copy->bytesPerRow()) * std::size_t(copy->pixelHeight());
    m_entries.push_front({ source, part, pixelWidth, pixelHeight, quality, *copy, std::nullopt, bytes, m_lookups - 1 });
    if (m_entries.size() > m_capacity)
        m_entries.pop_back();
    return copy;
}

bool ResampledImageCache::holdsCopyOf(const Image& source, const Rect& part, int pixelWidth, int pixelHeight, InterpolationQuality quality) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(),
        [&](const Entry& entry) { return matches(entry, source, part, pixelWidth, pixelHeight, quality); });
}

std::size_t ResampledImageCache::size() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void ResampledImageCache::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

std::uint64_t ResampledImageCache::lookupCount() const
{
    std::lock_guard lock(m_mutex);
    return m_lookups;
}

void ResampledImageCache::forgetUnusedSince(std::uint64_t mark, std::size_t spareBytes)
{
    std::lock_guard lock(m_mutex);
    std::vector<Entry*> unused;
    for (Entry& entry : m_entries) {
        if (entry.lastLookup < mark)
            unused.push_back(&entry);
    }
    std::stable_sort(unused.begin(), unused.end(), [](const Entry* a, const Entry* b) { return a->copyBytes < b->copyBytes; });
    std::size_t spent = 0;
    std::vector<const Entry*> forgotten;
    for (Entry* entry : unused) {
        if (spent + entry->copyBytes > spareBytes) {
            forgotten.push_back(entry);
            continue;
        }
        spent += entry->copyBytes;
        if (!entry->copy)
            continue;
        auto packed = ClearRunPixels::pack(*entry->copy);
        if (packed.byteCount() < entry->copyBytes) {
            entry->packed = std::move(packed);
            entry->copy.reset();
        }
    }
    m_entries.remove_if([&](const Entry& entry) { return std::find(forgotten.begin(), forgotten.end(), &entry) != forgotten.end(); });
}

std::size_t ResampledImageCache::heldBytes(const Entry& entry)
{
    return entry.copy ? entry.copyBytes : entry.packed->byteCount();
}

std::size_t ResampledImageCache::byteCount() const
{
    std::lock_guard lock(m_mutex);
    std::size_t total = 0;
    for (const Entry& entry : m_entries)
        total += heldBytes(entry);
    return total;
}

bool ResampledImageCache::holds(const Image& copy) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& entry) { return entry.copy && entry.copy->storedBytes() == copy.storedBytes(); });
}

} // namespace platform
