/*
 * Packs a set of frames into rows of colour indices and lays them back for drawing.
 * Builder::append() trims each row to the stretch between its outermost nonzero pixels and stores
 * that as indices into a colour table the packed frames share; a frame that cannot be packed is
 * kept as an image. finish() hands the bank over once the frames are in. draw() lays a packed
 * frame into the caller's Canvas, which remembers what it holds, so drawing the same frame again
 * skips the laying.
 */
#include "Stonefly/StoneflyFrameBank.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace hv {

namespace {

std::uint32_t wordAt(const std::uint8_t* row, int x)
{
    std::uint32_t word;
    std::memcpy(&word, row + std::size_t(x) * 4, sizeof word);
    return word;
}

const std::uint8_t* rowOf(const platform::Image& image, int y)
{
    return image.storedBytes() + std::size_t(y) * std::size_t(image.bytesPerRow());
}

// Where a colour's search starts in a table of a power of two slots (masked
// by the caller): the high half of a Fibonacci product, so that colours a
// step apart spread out.
std::size_t slotOf(std::uint32_t colour)
{
    return static_cast<std::size_t>((std::uint64_t(colour) * 0x9E3779B97F4A7C15ull) >> 32);
}

// out[i] = colours[in[i]] for `count` pixels: a frame's run laid back.
void expandRun(std::uint32_t* out, const std::uint16_t* in, const std::uint32_t* colours, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = colours[in[i]];
}

#if defined(__x86_64__)
// The same, eight pixels a step: a run is laid every time its frame is
// drawn, and one word read at a time costs a tenth of the drawing.
__attribute__((target("avx2"))) void expandRunWide(std::uint32_t* out, const std::uint16_t* in, const std::uint32_t* colours, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // Eight 16-bit indices widen to 32 bits for the gather, whose scale of 4 is a colour's
        // size in bytes. Of 20 pixels, 16 go this way and the last 4 through expandRun().
        const __m256i indices = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_i32gather_epi32(reinterpret_cast<const int*>(colours), indices, 4));
    }
    expandRun(out + i, in + i, colours, count - i);
}
#endif

using ExpandRun = void (*)(std::uint32_t*, const std::uint16_t*, const std::uint32_t*, std::size_t);

ExpandRun runExpander()
{
#if defined(__x86_64__)
    // Asked at run time, since a processor without AVX2 cannot execute the wide version.
    if (__builtin_cpu_supports("avx2"))
        return expandRunWide;
#endif
    return expandRun;
}

} // namespace

StoneflyFrameBank::Canvas::Canvas() = default;
StoneflyFrameBank::Canvas::Canvas(Canvas&&) noexcept = default;
StoneflyFrameBank::Canvas& StoneflyFrameBank::Canvas::operator=(Canvas&&) noexcept = default;
StoneflyFrameBank::Canvas::~Canvas() = default;

// The scale of a bitmap of the frame's pixel size whose point size is the
// frame's own, so that drawing the bitmap maps its pixels as the frame's.
std::optional<double> StoneflyFrameBank::canvasScale(const platform::Image& frame)
{
    const platform::Size points = frame.pointSize();
    const double scale = frame.pixelWidth() / points.width;
    // Written as a negation so that NaN fails too. Both sides must divide back exactly: 200 by 100
    // pixels at 100 by 50 points gives 2, while at 100 by 60 points there is no scale.
    if (!(scale > 0) || frame.pixelWidth() / scale != points.width || frame.pixelHeight() / scale != points.height)
        return std::nullopt;
    return scale;
}

void StoneflyFrameBank::Builder::append(const platform::Image& frame)
{
    Frame held { frame.pixelWidth(), frame.pixelHeight(), frame.pointSize(), 1, {}, std::nullopt };
    const std::size_t colours = m_bank.m_colours.size(), indices = m_bank.m_indices.size();
    if (!appendRuns(frame, held)) {
        // Kept whole; what it added to the shared lists goes again.
        m_bank.m_colours.resize(colours);
        m_bank.m_indices.resize(indices);
        // The slots still name colours just removed, so they are built again at the same size. If
        // no colour was ever looked up, that size is 0 and so is the number of colours, and
        // nothing is probed.
        rehash(m_slots.size());
        held.rows.clear();
        held.decoded = frame;
    }
    m_bank.m_frames.push_back(std::move(held));
}

bool StoneflyFrameBank::Builder::appendRuns(const platform::Image& frame, Frame& held)
{
    const auto scale = canvasScale(frame);
    // A run's left and width are held in 16 bits, hence the width limit. Pixel words are later
    // written unchanged into native-order images, hence the order test.
    if (!scale || frame.pixelOrder() != platform::Image::PixelOrder::native || frame.pixelWidth() > std::numeric_limits<std::uint16_t>::max())
        return false;
    held.scale = *scale;
    held.rows.reserve(std::size_t(frame.pixelHeight()));
    for (int y = 0; y < frame.pixelHeight(); ++y) {
        const std::uint8_t* row = rowOf(frame, y);
        int left = 0, right = frame.pixelWidth();
        // Only the ends are trimmed; zero pixels inside the run stay as an ordinary colour. A row
        // with pixels in columns 3 to 6 becomes left 3, width 4, and an all-zero row has width 0.
        while (left < right && wordAt(row, left) == 0)
            ++left;
        while (right > left && wordAt(row, right - 1) == 0)
            --right;
        if (m_bank.m_indices.size() > std::numeric_limits<std::uint32_t>::max() - std::size_t(right - left))
            return false;
        // Recorded before its indices are added, as the list's present size is where the run
        // starts.
        held.rows.push_back({ static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(right - left), static_cast<std::uint32_t>(m_bank.m_indices.size()) });
        for (int x = left; x < right; ++x) {
            const auto index = indexOf(wordAt(row, x));
            if (!index)
                return false;
            m_bank.m_indices.push_back(*index);
        }
    }
    return true;
}

std::optional<std::uint16_t> StoneflyFrameBank::Builder::indexOf(std::uint32_t colour)
{
    if (m_slots.empty())
        rehash(4096);
    std::vector<std::uint32_t>& colours = m_bank.m_colours;
    const std::size_t mask = m_slots.size() - 1;
    // Linear probing ends because the table is kept at most half full, so a free slot or the
    // colour itself is always met.
    for (std::size_t i = slotOf(colour) & mask;; i = (i + 1) & mask) {
        // Slots hold a colour's index plus one, leaving 0 to mean free.
        if (m_slots[i] == 0) {
            // At the cap a new colour is refused, though those already in the table are still
            // found.
            if (colours.size() == mostColours)
                return std::nullopt;
            colours.push_back(colour);
            m_slots[i] = static_cast<std::uint32_t>(colours.size());
            // With 4096 slots the 2049th colour doubles the table. Colours keep their indices, so
            // runs already stored stay right.
            if (2 * colours.size() > m_slots.size())
                rehash(2 * m_slots.size());
            return static_cast<std::uint16_t>(colours.size() - 1);
        }
        if (colours[m_slots[i] - 1] == colour)
            return static_cast<std::uint16_t>(m_slots[i] - 1);
    }
}

void StoneflyFrameBank::Builder::rehash(std::size_t slots)
{
    m_slots.assign(slots, 0);
    const std::size_t mask = slots - 1;
    for (std::size_t index = 0; index < m_bank.m_colours.size(); ++index) {
        std::size_t i = slotOf(m_bank.m_colours[index]) & mask;
        // The listed colours are distinct, so it is enough to look for a free slot.
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = static_cast<std::uint32_t>(index + 1);
    }
}

StoneflyFrameBank StoneflyFrameBank::Builder::finish() &&
{
    m_bank.m_colours.shrink_to_fit();
    m_bank.m_indices.shrink_to_fit();
    m_bank.m_frames.shrink_to_fit();
    m_slots = {};
    return std::move(m_bank);
}

platform::Image StoneflyFrameBank::image(std::size_t frame) const
{
    const Frame& held = m_frames[frame];
    if (held.decoded)
        return *held.decoded;
    const std::size_t rowBytes = std::size_t(held.pixelWidth) * 4;
    // The vector starts as zeros, which is what the trimmed pixels were.
    std::vector<std::uint8_t> pixels(rowBytes * std::size_t(held.pixelHeight));
    for (std::size_t y = 0; y < held.rows.size(); ++y) {
        const Run& run = held.rows[y];
        for (std::size_t i = 0; i < run.width; ++i)
            std::memcpy(pixels.data() + y * rowBytes + (run.left + i) * 4, &m_colours[m_indices[run.first + i]], 4);
    }
    // The size was an image's, so it is one again.
    return *platform::Image::make(held.pixelWidth, held.pixelHeight, std::move(pixels), platform::Image::PixelOrder::native, held.pointSize);
}

void StoneflyFrameBank::lay(std::size_t frame, Canvas& canvas) const
{
    const Frame& held = m_frames[frame];
    const bool fits = canvas.bitmap && canvas.bitmap->pixelWidth() == held.pixelWidth && canvas.bitmap->pixelHeight() == held.pixelHeight
        && canvas.bitmap->backingScale() == held.scale;
    if (!fits) {
        canvas.bitmap = platform::BitmapContext::make(held.pixelWidth, held.pixelHeight, held.scale);
        // The new bitmap holds nothing of the earlier frame, so there is no old run to clear.
        canvas.laid = none;
    }
    if (!canvas.bitmap || canvas.laid == frame)
        return;
    // The canvas keeps only a frame number, so it must stay with one bank: in another, the number
    // would point at the wrong rows.
    const std::vector<Run>* before = canvas.laid == none ? nullptr : &m_frames[canvas.laid].rows;
    static const ExpandRun expand = runExpander();
    canvas.bitmap->writePremultipliedPixels([&](const platform::BitmapContext::WritablePixels& pixels) {
        for (std::size_t y = 0; y < held.rows.size(); ++y) {
            const Run& run = held.rows[y];
            std::uint32_t* row = pixels.row(int(y));
            // Only what the frame laid before has on either side of this
            // run needs clearing; the run itself is written over.
            if (before && (*before)[y].width) {
                const int oldLeft = (*before)[y].left, oldRight = oldLeft + (*before)[y].width;
                // An empty run keeps nothing of the old one.
                const int left = run.width ? run.left : oldRight, right = run.width ? run.left + run.width : oldRight;
                // An old run of 10 to 30 and a new one of 15 to 25 clear 10 to 15 and 25 to 30.
                // When the two do not meet, say new 40 to 50, clamping makes the first fill cover
                // 10 to 30 and the second nothing.
                std::fill(row + oldLeft, row + std::clamp(left, oldLeft, oldRight), 0u);
                std::fill(row + std::clamp(right, oldLeft, oldRight), row + oldRight, 0u);
            }
            expand(row + run.left, m_indices.data() + run.first, m_colours.data(), run.width);
        }
    });
    canvas.laid = frame;
}

void StoneflyFrameBank::draw(platform::GraphicsContext& context, std::size_t frame, const platform::Rect& dest, Canvas& canvas) const
{
    const Frame& held = m_frames[frame];
    // A whole image bypasses the canvas, whose record of the last laid frame stays true.
    if (held.decoded) {
        context.drawImage(*held.decoded, dest);
        return;
    }
    lay(frame, canvas);
    if (canvas.bitmap)
        context.drawBitmap(*canvas.bitmap, dest);
}

} // namespace hv
