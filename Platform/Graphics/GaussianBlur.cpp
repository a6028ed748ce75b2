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

// Four float channels per pixel, premultiplied, rows top first.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<float> samples;
    float* row(int y) { return samples.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4; }
};

Plane paddedPlane(const Image& image, int padding)
{
    Plane plane { image.pixelWidth() + 2 * padding, image.pixelHeight() + 2 * padding, {} };
    plane.samples.assign(static_cast<std::size_t>(plane.width) * static_cast<std::size_t>(plane.height) * 4, 0.0f);
    const std::uint8_t* source = image.data();
    for (int y = 0; y < image.pixelHeight(); ++y) {
        float* target = plane.row(y + padding) + static_cast<std::size_t>(padding) * 4;
        const std::uint8_t* line = source + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.bytesPerRow());
        for (int i = 0; i < image.pixelWidth() * 4; ++i)
            target[i] = line[i];
    }
    return plane;
}

// One pass along a line of `count` pixels `stride` floats apart.
using LinePass = void (*)(const float* in, float* out, int count, std::size_t stride, const std::vector<float>& kernel, int radius);

void convolveLine(const float* in, float* out, int count, std::size_t stride, const std::vector<float>& kernel, int radius)
{
    for (int i = 0; i < count; ++i) {
        float sum[4] = { 0, 0, 0, 0 };
        const int from = std::max(i - radius, 0);
        const int to = std::min(i + radius, count - 1);
        for (int j = from; j <= to; ++j) {
            const float weight = kernel[static_cast<std::size_t>(j - i + radius)];
            const float* pixel = in + static_cast<std::size_t>(j) * stride;
            for (int c = 0; c < 4; ++c)
                sum[c] += weight * pixel[c];
        }
        float* target = out + static_cast<std::size_t>(i) * stride;
        for (int c = 0; c < 4; ++c)
            target[c] = sum[c];
    }
}

// A running-sum box of width 2 × radius + 1 (the kernel is unused).
void boxLine(const float* in, float* out, int count, std::size_t stride, const std::vector<float>&, int radius)
{
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    float sum[4] = { 0, 0, 0, 0 };
    auto add = [&](int index, float sign) {
        if (index < 0 || index >= count)
            return;
        const float* pixel = in + static_cast<std::size_t>(index) * stride;
        for (int c = 0; c < 4; ++c)
            sum[c] += sign * pixel[c];
    };
    for (int j = -radius; j < radius; ++j)
        add(j, 1);
    for (int i = 0; i < count; ++i) {
        add(i + radius, 1);
        float* target = out + static_cast<std::size_t>(i) * stride;
        for (int c = 0; c < 4; ++c)
            target[c] = std::max(sum[c] * scale, 0.0f);
        add(i - radius, -1);
    }
}

void passRows(Plane& plane, LinePass pass, const std::vector<float>& kernel, int radius)
{
    std::vector<float> line(static_cast<std::size_t>(plane.width) * 4);
    for (int y = 0; y < plane.height; ++y) {
        float* row = plane.row(y);
        pass(row, line.data(), plane.width, 4, kernel, radius);
        std::copy(line.begin(), line.end(), row);
    }
}

// The column passes run down the plane a whole row at a time, so every read
// and write is contiguous; each sample still sums the same terms in the same
// order as the line passes do, so the result is the same to the bit. They
// work in place, keeping the original rows they still need in a small ring:
// a second plane would cost more in fresh memory than the pass itself.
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

void convolveColumns(Plane& plane, const std::vector<float>& kernel, int radius)
{
    const std::size_t rowFloats = static_cast<std::size_t>(plane.width) * 4;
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

void boxColumns(Plane& plane, int radius)
{
    const std::size_t rowFloats = static_cast<std::size_t>(plane.width) * 4;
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
        passRows(plane, convolveLine, kernel, radius);
        convolveColumns(plane, kernel, radius);
        return;
    }
    const int radius = boxRadius(sigma);
    for (int i = 0; i < 3; ++i) {
        passRows(plane, boxLine, {}, radius);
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
    padding = std::clamp(padding, 0, Image::maxSide);
    const std::int64_t width = static_cast<std::int64_t>(image.pixelWidth()) + 2 * padding;
    const std::int64_t height = static_cast<std::int64_t>(image.pixelHeight()) + 2 * padding;
    if (!Image::sizeIsAllowed(width, height))
        return std::nullopt;
    Plane plane = paddedPlane(image, padding);
    if (std::isfinite(sigma) && sigma > 0)
        blurPlane(plane, sigma);
    std::vector<std::uint8_t> bytes(plane.samples.size());
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        // Keep the samples premultiplied: no colour above its alpha.
        const std::uint8_t alpha = toByte(plane.samples[i + 3]);
        for (std::size_t c = 0; c < 3; ++c)
            bytes[i + c] = std::min(toByte(plane.samples[i + c]), alpha);
        bytes[i + 3] = alpha;
    }
    return Image::make(plane.width, plane.height, std::move(bytes));
}

} // namespace platform
