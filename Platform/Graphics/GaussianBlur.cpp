#include "Platform/Graphics/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

// Deviations below this get the exact kernel; above it three boxes are as
// good to the eye and much cheaper.
constexpr double boxThreshold = 2.5;

// One float channel of the premultiplied image, rows top first. The
// channels never mix in a blur, so they are blurred one after another: the
// working plane is a quarter of a four-channel one, and each sample sums the
// same terms in the same order as it would there.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<float> samples;
    float* row(int y) { return samples.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
};

// Whole pixels of an image, y 0 the top row.
struct PixelPart {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Channel `channel` of `part` of `image`, grown by `padding` clear pixels on
// every side, into `plane` (whose storage is reused from channel to channel).
void fillPaddedPlane(Plane& plane, const Image& image, const PixelPart& part, int padding, int channel)
{
    plane.width = part.width + 2 * padding;
    plane.height = part.height + 2 * padding;
    plane.samples.assign(static_cast<std::size_t>(plane.width) * static_cast<std::size_t>(plane.height), 0.0f);
    const std::uint8_t* source = image.storedBytes();
    for (int y = 0; y < part.height; ++y) {
        float* target = plane.row(y + padding) + padding;
        const std::uint8_t* line = source + static_cast<std::size_t>(part.y + y) * static_cast<std::size_t>(image.bytesPerRow())
            + static_cast<std::size_t>(part.x) * 4 + static_cast<std::size_t>(channel);
        for (int x = 0; x < part.width; ++x)
            target[x] = line[static_cast<std::size_t>(x) * 4];
    }
}

// The box passes along the rows take four rows at once, their samples
// interleaved as a pixel's four channels would be: each row is still summed
// one sample after another, as on its own, but the four sums run side by side.
constexpr int rowsPerGroup = 4;

// One box pass along four interleaved lines of `count` samples each.
using LinePass = void (*)(const float* in, float* out, int count, const std::vector<float>& kernel, int radius);

// A running-sum box of width 2 × radius + 1 (the kernel is unused).
void boxLines(const float* in, float* out, int count, const std::vector<float>&, int radius)
{
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    float sum[rowsPerGroup] = {};
    auto add = [&](int index, float sign) {
        if (index < 0 || index >= count)
            return;
        const float* samples = in + static_cast<std::size_t>(index) * rowsPerGroup;
        for (int r = 0; r < rowsPerGroup; ++r)
            sum[r] += sign * samples[r];
    };
    for (int j = -radius; j < radius; ++j)
        add(j, 1);
    for (int i = 0; i < count; ++i) {
        add(i + radius, 1);
        float* target = out + static_cast<std::size_t>(i) * rowsPerGroup;
        for (int r = 0; r < rowsPerGroup; ++r)
            target[r] = std::max(sum[r] * scale, 0.0f);
        add(i - radius, -1);
    }
}

void passRows(Plane& plane, LinePass pass, const std::vector<float>& kernel, int radius)
{
    const std::size_t width = static_cast<std::size_t>(plane.width);
    std::vector<float> lines(width * rowsPerGroup);
    std::vector<float> passed(width * rowsPerGroup);
    for (int top = 0; top < plane.height; top += rowsPerGroup) {
        // Below the last row the group is padded with clear rows, passed and dropped.
        const int rows = std::min(rowsPerGroup, plane.height - top);
        std::fill(lines.begin(), lines.end(), 0.0f);
        for (int r = 0; r < rows; ++r) {
            const float* row = plane.row(top + r);
            for (std::size_t x = 0; x < width; ++x)
                lines[x * rowsPerGroup + static_cast<std::size_t>(r)] = row[x];
        }
        pass(lines.data(), passed.data(), plane.width, kernel, radius);
        for (int r = 0; r < rows; ++r) {
            float* row = plane.row(top + r);
            for (std::size_t x = 0; x < width; ++x)
                row[x] = passed[x * rowsPerGroup + static_cast<std::size_t>(r)];
        }
    }
}

// The column passes run down the plane a whole row at a time, so every read
// and write is contiguous; each sample still sums the same terms in the same
// order as the line passes do, so the result is the same to the bit. They
// work in place, keeping the original rows they still need in a small ring:
// a second plane would cost more in fresh memory than the pass itself.
// The column passes' loops run along a row, each sample on its own, so
// vectorising them changes no result, only how many samples go at once; at
// -O2 GCC's cheapest cost model leaves them scalar, so ask for them here.
#if defined(__GNUC__) && !defined(__clang__)
#define HV_VECTORISED_LOOPS __attribute__((optimize("vect-cost-model=dynamic")))
#else
#define HV_VECTORISED_LOOPS
#endif

struct RowRing {
    RowRing(std::size_t rows, std::size_t rowFloats)
        : m_rows(rows)
        , m_rowFloats(rowFloats)
        , m_samples(rows * rowFloats)
    {
    }
    float* row(int y) { return m_samples.data() + (static_cast<std::size_t>(y) % m_rows) * m_rowFloats; }

private:
    std::size_t m_rows;
    std::size_t m_rowFloats;
    std::vector<float> m_samples;
};

HV_VECTORISED_LOOPS void convolveColumns(Plane& plane, const std::vector<float>& kernel, int radius)
{
    const std::size_t rowFloats = static_cast<std::size_t>(plane.width);
    RowRing originals(static_cast<std::size_t>(radius) + 1, rowFloats);
    std::vector<float> sums(rowFloats);
    float* sum = sums.data();
    for (int y = 0; y < plane.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        const int from = std::max(y - radius, 0);
        const int to = std::min(y + radius, plane.height - 1);
        for (int j = from; j <= to; ++j) {
            const float weight = kernel[static_cast<std::size_t>(j - y + radius)];
            const float* in = j < y ? originals.row(j) : plane.row(j);
            for (std::size_t i = 0; i < rowFloats; ++i)
                sum[i] += weight * in[i];
        }
        std::copy_n(plane.row(y), rowFloats, originals.row(y));
        std::copy_n(sum, rowFloats, plane.row(y));
    }
}

// The exact kernel along the rows, a whole row at a time: each tap is one
// pass over the row, so the loop runs along contiguous samples and is
// vectorised like the column pass. A sample sums its terms in the same order
// as the column pass does; a tap reaching past the row's ends reads a clear
// sample, which adds exactly nothing to a sum that is never negative, so rows
// and columns still blur alike to the bit.
HV_VECTORISED_LOOPS void convolveRows(Plane& plane, const std::vector<float>& kernel, int radius)
{
    const std::size_t width = static_cast<std::size_t>(plane.width);
    const std::size_t reach = static_cast<std::size_t>(radius);
    std::vector<float> padded(width + 2 * reach, 0.0f);
    std::vector<float> sums(width);
    float* sum = sums.data();
    for (int y = 0; y < plane.height; ++y) {
        float* row = plane.row(y);
        std::copy_n(row, width, padded.begin() + static_cast<std::ptrdiff_t>(reach));
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (std::size_t tap = 0; tap < kernel.size(); ++tap) {
            const float weight = kernel[tap];
            const float* in = padded.data() + tap;
            for (std::size_t i = 0; i < width; ++i)
                sum[i] += weight * in[i];
        }
        std::copy_n(sum, width, row);
    }
}

HV_VECTORISED_LOOPS void boxColumns(Plane& plane, int radius)
{
    const std::size_t rowFloats = static_cast<std::size_t>(plane.width);
    const int count = plane.height;
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    RowRing originals(static_cast<std::size_t>(radius) + 1, rowFloats);
    std::vector<float> sums(rowFloats, 0.0f);
    float* sum = sums.data();
    auto add = [&](const float* in, float sign) {
        for (std::size_t i = 0; i < rowFloats; ++i)
            sum[i] += sign * in[i];
    };
    for (int j = -radius; j < radius; ++j) {
        if (j >= 0 && j < count)
            add(plane.row(j), 1);
    }
    for (int y = 0; y < count; ++y) {
        if (y + radius < count)
            add(plane.row(y + radius), 1);
        float* target = plane.row(y);
        std::copy_n(target, rowFloats, originals.row(y));
        for (std::size_t i = 0; i < rowFloats; ++i)
            target[i] = std::max(sum[i] * scale, 0.0f);
        if (y - radius >= 0)
            add(originals.row(y - radius), -1);
    }
}

std::vector<float> gaussianKernel(double sigma, int radius)
{
    std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double weight = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel[static_cast<std::size_t>(i + radius)] = static_cast<float>(weight);
        total += weight;
    }
    for (auto& weight : kernel)
        weight = static_cast<float>(weight / total);
    return kernel;
}

// Radius of each of three equal boxes whose repeated pass matches the
// deviation: three boxes of width w have variance 3 (w² − 1) / 12.
int boxRadius(double sigma)
{
    const double width = std::sqrt(4 * sigma * sigma + 1);
    return std::clamp(static_cast<int>(std::lround(std::min((width - 1) / 2, 1.0e6))), 1, Image::maxSide);
}

void blurPlane(Plane& plane, double sigma)
{
    if (sigma < boxThreshold) {
        const int radius = gaussianBlurPadding(sigma);
        const auto kernel = gaussianKernel(sigma, radius);
        convolveRows(plane, kernel, radius);
        convolveColumns(plane, kernel, radius);
        return;
    }
    const int radius = boxRadius(sigma);
    for (int i = 0; i < 3; ++i) {
        passRows(plane, boxLines, {}, radius);
        boxColumns(plane, radius);
    }
}

// The nearest byte, halves away from zero, as lround would give it: in
// double the half is added exactly, so truncation rounds as lround does.
std::uint8_t toByte(float value)
{
    if (!(value > 0))
        return 0;
    if (!(value < 255))
        return 255;
    return static_cast<std::uint8_t>(static_cast<double>(value) + 0.5);
}

} // namespace

int gaussianBlurPadding(double sigma)
{
    if (!std::isfinite(sigma) || sigma <= 0)
        return 0;
    return static_cast<int>(std::ceil(std::min(3 * sigma, static_cast<double>(Image::maxSide))));
}

std::optional<Image> gaussianBlurred(const Image& image, double sigma, int padding)
{
    return gaussianBlurred(image, Rect(0, 0, image.pixelWidth(), image.pixelHeight()), sigma, padding);
}

std::optional<Image> gaussianBlurred(const Image& image, const Rect& part, double sigma, int padding)
{
    // Checked in floating point, before any conversion to whole pixels.
    if (!(part.minX() >= 0 && part.minY() >= 0 && part.maxX() <= image.pixelWidth() && part.maxY() <= image.pixelHeight()) || part.isEmpty())
        return std::nullopt;
    const PixelPart pixels { static_cast<int>(part.minX()), static_cast<int>(part.minY()), static_cast<int>(part.width()),
        static_cast<int>(part.height()) };
    padding = std::clamp(padding, 0, Image::maxSide);
    const std::int64_t width = static_cast<std::int64_t>(pixels.width) + 2 * padding;
    const std::int64_t height = static_cast<std::int64_t>(pixels.height) + 2 * padding;
    if (!Image::sizeIsAllowed(width, height))
        return std::nullopt;
    // Alpha first, so each colour can be kept at or below it as it is made:
    // premultiplied samples have no colour above their alpha. The channels
    // never mix, so the blur keeps the image's order of them.
    const Image::PixelOrder order = image.pixelOrder();
    const int alpha = static_cast<int>(Image::alphaIndex(order));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    Plane plane;
    for (int step = 0; step < 4; ++step) {
        const int channel = (alpha + step) % 4;
        fillPaddedPlane(plane, image, pixels, padding, channel);
        if (std::isfinite(sigma) && sigma > 0)
            blurPlane(plane, sigma);
        for (std::size_t i = 0; i < plane.samples.size(); ++i) {
            const std::uint8_t value = toByte(plane.samples[i]);
            bytes[i * 4 + static_cast<std::size_t>(channel)] = channel == alpha ? value : std::min(value, bytes[i * 4 + static_cast<std::size_t>(alpha)]);
        }
    }
    return Image::make(plane.width, plane.height, std::move(bytes), order);
}

} // namespace platform
