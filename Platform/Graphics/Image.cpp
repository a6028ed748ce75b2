/*
 * Builds images from checked pixel buffers and answers questions about their pixels without
 * changing them. The make functions test size, byte count and point size before a Storage is
 * created, and copies of an image then share that Storage. Readers work on the stored bytes in
 * whichever order they are kept, converting single pixels or whole buffers where RGBA is wanted.
 * Two results are made late and kept in the Storage under its mutex: the RGBA bytes of native
 * pixels and the backend's surface. The range of rows that may hold non-zero bytes travels with
 * the pixels, so scans and crops can pass over the rest.
 */
#include "Platform/Graphics/Image.h"

#include "Platform/Graphics/Unpremultiply.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Floor/ceil of a pixel coordinate, limited to 0...limit.
int clampedFloor(double v, int limit)
{
    // Written as a negation so that not-a-number lands here too, along with negatives; casting it
    // to int would be undefined.
    if (!(v > 0))
        return 0;
    return v >= limit ? limit : static_cast<int>(std::floor(v));
}

int clampedCeil(double v, int limit)
{
    if (!(v > 0))
        return 0;
    // The limit is compared before the cast, so a huge or infinite value never reaches an int it
    // would not fit.
    return v >= limit ? limit : static_cast<int>(std::ceil(v));
}

// One pixel of the backend's words as R, G, B, A bytes.
void nativeToRGBA(const std::uint8_t* word, std::uint8_t* rgba)
{
    std::uint32_t v;
    std::memcpy(&v, word, 4);
    // Shifting the value rather than indexing its bytes gives the same result in either byte
    // order: 0x80402010 becomes R 0x40, G 0x20, B 0x10, A 0x80.
    rgba[0] = static_cast<std::uint8_t>(v >> 16);
    rgba[1] = static_cast<std::uint8_t>(v >> 8);
    rgba[2] = static_cast<std::uint8_t>(v);
    rgba[3] = static_cast<std::uint8_t>(v >> 24);
}

bool validPointSize(Size s)
{
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0;
}

// The point size of an image of these pixels (the pixel size for a zero
// one); none when the pixels are not allowed or not as many as the size.
std::optional<Size> checkedPointSize(int pixelWidth, int pixelHeight, std::size_t bytes, Size pointSize)
{
    if (!Image::sizeIsAllowed(pixelWidth, pixelHeight))
        return std::nullopt;
    // The sides have passed the limits by now, so this product is small enough not to wrap.
    if (bytes != static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) * 4)
        return std::nullopt;
    // Only a size with both sides zero stands for the pixel size; 0 by 5 goes on to the next test
    // and is refused.
    if (pointSize == Size {})
        pointSize = { double(pixelWidth), double(pixelHeight) };
    if (!validPointSize(pointSize))
        return std::nullopt;
    return pointSize;
}

} // namespace

bool Image::sizeIsAllowed(std::int64_t w, std::int64_t h)
{
    // The sides are tested first, so the product cannot overflow. Both limits are needed: 16384 by
    // 8192 comes to exactly 512 MiB and passes, while 16384 by 16384 would take twice that.
    return w > 0 && h > 0 && w <= maxSide && h <= maxSide && static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4 <= maxBytes;
}

// Checks nothing itself; callers pass sizes that match the storage and a valid point size.
Image::Image(int width, int height, std::shared_ptr<Storage> storage, Size pointSize)
    : m_width(width)
    , m_height(height)
    , m_storage(std::move(storage))
    , m_pointSize(pointSize)
{
}

std::optional<Image> Image::make(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> pixels, Size pointSize)
{
    return make(pixelWidth, pixelHeight, std::move(pixels), PixelOrder::rgba, pointSize);
}

std::optional<Image> Image::make(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> pixels, PixelOrder order, Size pointSize)
{
    const auto points = checkedPointSize(pixelWidth, pixelHeight, pixels.size(), pointSize);
    if (!points)
        return std::nullopt;
    return Image(pixelWidth, pixelHeight, std::make_shared<Storage>(std::move(pixels), order, pixelHeight), *points);
}

std::optional<Image> Image::make(int pixelWidth, int pixelHeight, ZeroedPages pixels, Size pointSize)
{
    const auto points = checkedPointSize(pixelWidth, pixelHeight, pixels.size(), pointSize);
    if (!points)
        return std::nullopt;
    return Image(pixelWidth, pixelHeight, std::make_shared<Storage>(std::move(pixels), pixelWidth), *points);
}

const std::vector<std::uint8_t>& Image::pixels() const
{
    Storage& storage = *m_storage;
    if (storage.order == PixelOrder::rgba)
        return storage.vector; // bytes in this order are always given as a vector
    // Two threads asking at once must not both build the bytes. Once set they are not replaced, so
    // the returned reference outlives the lock and holds as long as some copy of the image does.
    std::lock_guard lock(storage.mutex);
    if (!storage.rgba) {
        std::vector<std::uint8_t> rgba(storage.bytes.size());
        const std::uint8_t* word = storage.bytes.data();
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            nativeToRGBA(word + i, rgba.data() + i);
        storage.rgba = std::make_unique<const std::vector<std::uint8_t>>(std::move(rgba));
    }
    return *storage.rgba;
}

std::uint8_t Image::alphaAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return storedBytes()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4 + alphaIndex(pixelOrder())];
}

Rect Image::inkedBounds() const
{
    // Starting at the first pixel's alpha byte lets the loops below step by 4 and see nothing but
    // alpha.
    const std::uint8_t* alpha = storedBytes() + alphaIndex(pixelOrder());
    const auto width = static_cast<std::size_t>(m_width);
    int left = m_width, right = 0, top = m_height, bottom = 0;
    const auto rows = m_storage->rowsWithBytes;
    for (int y = int(rows.first); y < int(rows.end); ++y) {
        const std::uint8_t* row = alpha + static_cast<std::size_t>(y) * width * 4;
        std::size_t first = 0;
        while (first < width && row[first * 4] == 0)
            ++first;
        if (first == width)
            continue;
        // Needs no lower bound: the row is known to have ink at `first`, so the scan stops there
        // at the latest.
        std::size_t last = width;
        while (row[(last - 1) * 4] == 0)
            --last;
        left = std::min(left, static_cast<int>(first));
        right = std::max(right, static_cast<int>(last));
        top = std::min(top, y);
        bottom = y + 1;
    }
    // With no ink found, right is still 0 and left still the full width.
    if (right <= left)
        return {};
    return { static_cast<double>(left), static_cast<double>(top), static_cast<double>(right - left), static_cast<double>(bottom - top) };
}

ZeroedPages::Rows Image::rowsWithBytes() const
{
    const std::size_t rowBytes = static_cast<std::size_t>(bytesPerRow());
    const auto zeroRow = [&](std::size_t y) { return bytesAreZero({ storedBytes() + y * rowBytes, rowBytes }); };
    // Starts from the range noted at creation and narrows it from both ends. Zero rows between two
    // rows with bytes stay inside the result.
    ZeroedPages::Rows rows = m_storage->rowsWithBytes;
    while (rows.first < rows.end && zeroRow(rows.first))
        ++rows.first;
    while (rows.end > rows.first && zeroRow(rows.end - 1))
        --rows.end;
    return rows.first < rows.end ? rows : ZeroedPages::Rows {};
}

PixelRGBA8 Image::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return {};
    const std::uint8_t* p = storedBytes() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
    if (pixelOrder() == PixelOrder::rgba)
        return { p[0], p[1], p[2], p[3] };
    std::uint8_t rgba[4];
    nativeToRGBA(p, rgba);
    return { rgba[0], rgba[1], rgba[2], rgba[3] };
}

std::vector<std::uint8_t> Image::unpremultipliedRGBA() const
{
    std::vector<std::uint8_t> out(m_storage->bytes.size());
    if (pixelOrder() == PixelOrder::rgba)
        unpremultiplyRGBAToRGBA(storedBytes(), out.data(), out.size() / 4);
    else
        unpremultiplyARGB32ToRGBA(reinterpret_cast<const std::uint32_t*>(storedBytes()), out.data(), static_cast<int>(out.size() / 4));
    return out;
}

std::optional<Image> Image::cropped(const Rect& pixelRect) const
{
    // The near edges round down and the far ones up, so a rectangle from x 1.2 to 3.5 takes
    // columns 1 to 3, with x0 = 1 and x1 = 4.
    const int x0 = clampedFloor(pixelRect.minX(), m_width);
    const int y0 = clampedFloor(pixelRect.minY(), m_height);
    const int x1 = clampedCeil(pixelRect.maxX(), m_width);
    const int y1 = clampedCeil(pixelRect.maxY(), m_height);
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    const int w = x1 - x0, h = y1 - y0;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    const std::size_t bytes = rowBytes * static_cast<std::size_t>(h);
    const auto sourceRow = [&](int row) {
        return storedBytes() + (static_cast<std::size_t>(y0 + row) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x0)) * 4;
    };
    // Keeps the scale: 30 pixels cut from an image 100 pixels and 50 points wide are 15 points
    // wide.
    const Size points { m_pointSize.width * w / m_width, m_pointSize.height * h / m_height };
    if (pixelOrder() == PixelOrder::native) {
        // A part of a drawn picture is mostly clear too: its clear rows are
        // left as the fresh pages' zeros, holding no memory.
        auto pages = ZeroedPages::make(bytes);
        if (!pages)
            return std::nullopt;
        const auto rows = m_storage->rowsWithBytes;
        ZeroedPages::Rows copied;
        // The source's row range is shifted into the crop's own rows and limited to them. With
        // source rows 10 to 20, y0 = 15 and h = 10, the loop covers rows 0 to 4.
        for (int row = std::max(int(rows.first) - y0, 0); row < std::min(int(rows.end) - y0, h); ++row) {
            const std::uint8_t* src = sourceRow(row);
            if (bytesAreZero({ src, rowBytes }))
                continue;
            std::copy(src, src + rowBytes, pages->data() + static_cast<std::size_t>(row) * rowBytes);
            // An empty range means no row was copied yet, so the first copied row sets the start.
            // From then on the end lies beyond it and only the end moves.
            if (copied.first == copied.end)
                copied.first = std::size_t(row);
            copied.end = std::size_t(row) + 1;
        }
        return Image(w, h, std::make_shared<Storage>(std::move(*pages), w, copied), points);
    }
    std::vector<std::uint8_t> pixels(bytes);
    for (int row = 0; row < h; ++row)
        std::copy(sourceRow(row), sourceRow(row) + rowBytes, pixels.begin() + static_cast<std::ptrdiff_t>(row * rowBytes));
    return Image(w, h, std::make_shared<Storage>(std::move(pixels), pixelOrder(), h), points);
}

Image Image::withPointSize(Size pointSize) const
{
    Image copy = *this;
    // An invalid size is ignored and the copy keeps the present one. The pixels are shared, not
    // duplicated.
    if (validPointSize(pointSize))
        copy.m_pointSize = pointSize;
    return copy;
}

Image::BackendSurface Image::backendSurface(const std::function<BackendSurface(const Image&)>& convert) const
{
    Storage& storage = *m_storage;
    // Held while `convert` runs, so that threads drawing the same image wait for each other.
    // `convert` must therefore not call backendSurface() or backendBytes() on this image, nor
    // pixels() or data() when it is in native order: they take the same mutex, which is not
    // recursive.
    std::lock_guard lock(storage.mutex);
    if (storage.backend)
        return storage.backend;
    BackendSurface surface = convert(*this);
    // A first draw converts for itself: many images (a frame's picture, a
    // source being resampled) are drawn once and then dropped or kept only
    // for their pixels. The backend's view of pixels kept in its own words
    // is no copy, and is kept at once.
    const bool own = storage.order == PixelOrder::native;
    // The count rises only for a successful conversion of RGBA pixels. The first leaves draws at 1
    // and keeps nothing, the second makes it 2 and keeps the surface; a null result is not
    // counted, and the next draw tries again.
    if (surface && (own || ++storage.draws > 1)) {
        storage.backend = surface;
        storage.backendBytes = own ? 0 : storage.bytes.size();
    }
    return surface;
}

std::size_t Image::backendBytes() const
{
    std::lock_guard lock(m_storage->mutex);
    return m_storage->backendBytes;
}

} // namespace platform
