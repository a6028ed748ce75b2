#include "HVCoreScreenSaver/Drawing/HVHeldPicture.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hv {

namespace {

// Pixels kept about what was drawn over the picture, for marks that grow or move.
constexpr int keptMargin = 32;

// Rows of the frame painted apart at a time.
constexpr int bandRows = 32;

// Kept pixels: the count's bit that marks a repeated word, and the fewest
// equal words kept as one (fewer are cheaper to copy than to repeat).
constexpr std::uint32_t repeated = 0x80000000;
constexpr int shortestRepeat = 4;

// The frame's pixels that `area` (user space) touches.
platform::PixelRect devicePixels(const platform::BitmapContext& frame, platform::Rect area)
{
    const platform::AffineTransform t = frame.userToDeviceTransform();
    const platform::PixelRect whole { 0, 0, frame.pixelWidth(), frame.pixelHeight() };
    const platform::Point a = t.apply(platform::Point { area.minX(), area.minY() });
    const platform::Point b = t.apply(platform::Point { area.maxX(), area.maxY() });
    return platform::PixelRect::covering(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), whole)
        .intersection(whole);
}

// Whether the frame's clip lets drawing reach every pixel of `target`.
bool reachesAll(platform::BitmapContext& frame, platform::PixelRect target)
{
    const auto pixels = frame.beginDirectDrawing(target);
    if (!pixels)
        return false;
    frame.endDirectDrawing(platform::DamageRegion());
    return pixels->bounds == target;
}

// Whether what was drawn over covers a third of the frame or more: the
// whole picture costs no more to paint again then than clipped to it.
// (Rows painted in bands are copied from kept pixels mostly, which costs
// far less than painting the picture whole.)
bool coversMuch(const platform::DamageRegion& drawnOver, const platform::BitmapContext& frame)
{
    std::int64_t area = 0;
    for (const platform::PixelRect& part : drawnOver.rects())
        area += part.area();
    return area * 3 > std::int64_t(frame.pixelWidth()) * frame.pixelHeight();
}

// Sets `count` words from `to` on to `word`: a few one by one, then the
// words already set copied after themselves, doubling, so that a long
// stretch is written by the library's copy (which writes memory faster than
// word by word) rather than one store at a time.
void fillWords(std::uint32_t* to, int count, std::uint32_t word)
{
    const int first = std::min(count, 16);
    for (int k = 0; k < first; ++k)
        to[k] = word;
    for (int done = first; done < count;) {
        const int more = std::min(done, count - done);
        std::memcpy(to + done, to, std::size_t(more) * 4);
        done += more;
    }
}

// Lets `write(y, row)` set the pixels of `pixels` in each of its rows of
// the frame; false, with nothing written, when the frame's clip does not
// let every one through.
template<typename Write>
bool writeRows(platform::BitmapContext& frame, platform::PixelRect pixels, const Write& write)
{
    const auto target = frame.beginDirectDrawing(pixels);
    if (!target)
        return false;
    const bool all = target->bounds == pixels;
    if (all) {
        for (int y = pixels.top; y < pixels.bottom; ++y)
            write(y, target->row(y));
    }
    frame.endDirectDrawing(all ? platform::DamageRegion(pixels) : platform::DamageRegion());
    return all;
}

} // namespace

void HVHeldPicture::KeptRuns::keepRow(const std::uint32_t* words, int y, std::vector<std::uint32_t>& scratch)
{
    scratch.clear();
    const int width = where.width();
    int literal = 0; // where the words as they are began
    auto endLiteral = [&](int x) {
        if (x > literal) {
            scratch.push_back(static_cast<std::uint32_t>(x - literal));
            scratch.insert(scratch.end(), words + literal, words + x);
        }
    };
    for (int x = 0; x < width;) {
        int end = x + 1;
        while (end < width && words[end] == words[x])
            ++end;
        if (end - x >= shortestRepeat) {
            endLiteral(x);
            scratch.push_back(repeated | static_cast<std::uint32_t>(end - x));
            scratch.push_back(words[x]);
            literal = end;
        }
        x = end;
    }
    endLiteral(width);
    // Assigned rather than grown, so that a row holds no more than its stretches.
    rows[static_cast<std::size_t>(y - where.top)].assign(scratch.begin(), scratch.end());
}

void HVHeldPicture::KeptRuns::putRow(int y, std::uint32_t* row, int left, int right) const
{
    const std::vector<std::uint32_t>& kept = rows[static_cast<std::size_t>(y - where.top)];
    int x = where.left;
    for (std::size_t i = 0; i < kept.size() && x < right;) {
        const std::uint32_t head = kept[i];
        const int length = static_cast<int>(head & ~repeated);
        const int from = std::max(x, left), until = std::min(x + length, right);
        if (head & repeated) {
            if (from < until)
                fillWords(row + from, until - from, kept[i + 1]);
            i += 2;
        } else {
            if (from < until)
                std::memcpy(row + from, kept.data() + i + 1 + (from - x), std::size_t(until - from) * 4);
            i += 1 + std::size_t(length);
        }
        x += length;
    }
}

bool HVHeldPicture::draw(platform::GraphicsContext& context, platform::Rect rect, bool follows, std::size_t count, const Painter& paint)
{
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context);
    const bool lead = bitmap && m_held && follows && m_count <= count && context.alpha() == 1;
    auto drawnOver = lead ? m_frame.drawnOverPixels(*bitmap, rect) : std::nullopt;
    if (drawnOver && !drawnOver->isEmpty()
        && (m_repaint == Repaint::whole || (m_repaint == Repaint::clipped && coversMuch(*drawnOver, *bitmap))))
        drawnOver.reset();
    if (!drawnOver && m_repaint == Repaint::bands && bitmap && !reachesAll(*bitmap, devicePixels(*bitmap, rect)))
        return false;
    if (drawnOver && !putBack(context))
        drawnOver.reset();
    m_kept.clear();
    platform::GraphicsStateSaver saved(context);
    context.setFillColor(platform::Color::black());
    if (!drawnOver || !repaint(*bitmap, rect, *drawnOver, paint)) {
        m_under.reset();
        if (m_repaint == Repaint::bands && bitmap && !reachesAll(*bitmap, devicePixels(*bitmap, rect)))
            return false;
        context.fillRect(rect);
        paint(context, 0, count, std::nullopt);
        m_count = count;
        return true;
    }
    const platform::DamageMark beforeNewItems = bitmap->damageMark();
    paint(context, m_count, count, std::nullopt);
    m_count = count;
    if (m_repaint == Repaint::bands)
        keepUnder(*bitmap, *drawnOver, bitmap->damageSince(beforeNewItems));
    return true;
}

bool HVHeldPicture::repaint(platform::BitmapContext& frame, platform::Rect rect, const platform::DamageRegion& drawnOver, const Painter& paint)
{
    const platform::AffineTransform t = frame.userToDeviceTransform();
    for (const platform::PixelRect& over : drawnOver.rects()) {
        if (m_repaint == Repaint::bands) {
            if (!repaintRows(frame, rect, over, paint))
                return false;
            continue;
        }
        const platform::Rect within = HVHeldFrame::userRect(over, t).intersection(rect);
        if (within.isEmpty())
            continue;
        platform::GraphicsStateSaver clipped(frame);
        frame.clipToRect(within);
        frame.fillRect(within);
        paint(frame, 0, m_count, within);
    }
    return true;
}

bool HVHeldPicture::repaintRows(platform::BitmapContext& frame, platform::Rect rect, platform::PixelRect pixels, const Painter& paint) const
{
    if (m_under && m_under->where.contains(pixels))
        return writeRows(frame, pixels, [&](int y, std::uint32_t* row) { m_under->putRow(y, row, pixels.left, pixels.right); });
    // A clip that cuts a shape's edge can lay the edge's pixels otherwise
    // than the whole drawing did; rows across the whole frame are cut only
    // where a row ends. So the rows are painted apart, as in the frame, a
    // few at a time in a band of their own, and only the pixels drawn over
    // are copied back.
    const platform::AffineTransform t = frame.userToDeviceTransform();
    if (t.a != 1 || t.b != 0 || t.c != 0 || t.d != -1)
        return false;
    auto band = platform::BitmapContext::make(frame.pixelWidth(), std::min(bandRows, pixels.height()));
    if (!band)
        return false;
    for (int top = pixels.top; top < pixels.bottom; top += band->pixelHeight()) {
        const platform::PixelRect rows { 0, top, frame.pixelWidth(), top + band->pixelHeight() };
        {
            platform::GraphicsStateSaver saver(*band);
            band->setFillColor(platform::Color::black());
            band->fillRect(band->bounds());
            // Frame points to the band's: the rows below it lie under the band's bottom.
            band->translate(t.tx, rows.bottom - t.ty);
            paint(*band, 0, m_count, HVHeldFrame::userRect(rows, t));
        }
        const auto from = band->premultipliedPixels();
        const platform::PixelRect part = pixels.intersection(rows);
        const bool copied = writeRows(frame, part, [&](int y, std::uint32_t* row) {
            std::memcpy(row + part.left, from.row(y - top) + part.left, std::size_t(part.width()) * 4);
        });
        if (!copied)
            return false;
    }
    return true;
}

void HVHeldPicture::keepUnder(const platform::BitmapContext& frame, const platform::DamageRegion& drawnOver, const platform::DamageRegion& changed)
{
    const auto pixels = frame.premultipliedPixels();
    if (drawnOver.isEmpty() || !pixels.rows) {
        m_under.reset();
        return;
    }
    const platform::PixelRect over = drawnOver.bounds();
    const int half = keptMargin / 2;
    std::vector<std::uint32_t> scratch;
    if (m_under && m_under->where.contains({ over.left - half, over.top - half, over.right + half, over.bottom + half })) {
        // Only the rows the new items changed are read again.
        const platform::PixelRect rows = changed.intersection(m_under->where).bounds();
        for (int y = rows.top; y < rows.bottom; ++y)
            m_under->keepRow(pixels.row(y) + m_under->where.left, y, scratch);
        return;
    }
    const platform::PixelRect where = platform::PixelRect { over.left - keptMargin, over.top - keptMargin, over.right + keptMargin,
        over.bottom + keptMargin }.intersection({ 0, 0, pixels.width, pixels.height });
    if (where.isEmpty()) {
        m_under.reset();
        return;
    }
    // The rows of the last frame's kept pixels are reused: their number
    // hardly changes from frame to frame.
    if (!m_under)
        m_under.emplace();
    m_under->where = where;
    m_under->rows.resize(static_cast<std::size_t>(where.height()));
    for (int y = where.top; y < where.bottom; ++y)
        m_under->keepRow(pixels.row(y) + where.left, y, scratch);
}

void HVHeldPicture::keepPixelsUnder(platform::GraphicsContext& context, const std::vector<platform::Rect>& areas)
{
    m_kept.clear();
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context);
    if (!bitmap)
        return;
    const auto pixels = bitmap->premultipliedPixels();
    for (const platform::Rect& area : areas) {
        const platform::PixelRect where = devicePixels(*bitmap, area);
        if (where.isEmpty())
            continue;
        Kept kept { where, {} };
        kept.words.reserve(static_cast<std::size_t>(where.area()));
        for (int y = where.top; y < where.bottom; ++y)
            kept.words.insert(kept.words.end(), pixels.row(y) + where.left, pixels.row(y) + where.right);
        m_kept.push_back(std::move(kept));
    }
}

bool HVHeldPicture::putBack(platform::GraphicsContext& context)
{
    if (m_kept.empty())
        return true;
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context);
    platform::PixelRect all;
    for (const Kept& kept : m_kept)
        all = all.united(kept.where);
    const auto pixels = bitmap ? bitmap->beginDirectDrawing(all) : std::nullopt;
    if (!pixels || !pixels->bounds.contains(all)) {
        if (pixels)
            bitmap->endDirectDrawing(platform::DamageRegion());
        return false;
    }
    platform::DamageRegion changed;
    for (const Kept& kept : m_kept) {
        const auto width = static_cast<std::size_t>(kept.where.width());
        for (int y = kept.where.top; y < kept.where.bottom; ++y) {
            const std::uint32_t* from = kept.words.data() + static_cast<std::size_t>(y - kept.where.top) * width;
            std::memcpy(pixels->row(y) + kept.where.left, from, width * sizeof(std::uint32_t));
        }
        changed.add(kept.where);
    }
    bitmap->endDirectDrawing(changed);
    return true;
}

void HVHeldPicture::remember(platform::GraphicsContext& context, platform::Rect rect)
{
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context);
    m_held = bitmap != nullptr;
    if (bitmap)
        m_frame.remember(*bitmap, rect);
    else
        forget();
}

void HVHeldPicture::forget()
{
    m_frame.forget();
    m_held = false;
    m_count = 0;
    m_kept.clear();
    m_under.reset();
}

bool HVHeldPicture::mayReach(platform::Rect bounds, double spread, platform::Rect within, double scale)
{
    // A pixel more for the edge's antialiasing, and one for rounding.
    const double margin = spread + 2 / std::max(scale, 1e-3);
    return !std::isfinite(margin) || !bounds.insetBy(-margin, -margin).intersection(within).isEmpty();
}

} // namespace hv
