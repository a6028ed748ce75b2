/*
 * Makes pictures in two ways: shadePicture computes every pixel from a colour function, while
 * SpriteCanvas draws into a bitmap context through one cell at a time. shadeCell joins the two by
 * drawing a shaded picture onto the sheet. Callers work in points with y upwards, and the scale to
 * pixels is applied here. The remaining functions draw gradients and combine straight-alpha
 * shades.
 */
#include "tools/EffectResources/Support/SpriteCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace hvtools {

namespace {

// Clamping comes before the conversion, so a value above 1 becomes 255 instead of wrapping round.
std::uint8_t byte(double value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

} // namespace

std::optional<platform::Image> shadePicture(platform::Size size, double scale, const ShadeFunction& shade, int samples)
{
    const int width = static_cast<int>(std::lround(size.width * scale));
    const int height = static_cast<int>(std::lround(size.height * scale));
    // Checked before the buffer is allocated and before anything is divided by `samples`.
    if (!platform::Image::sizeIsAllowed(width, height) || samples < 1)
        return std::nullopt;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Distance between sub-samples in points. At scale 2 with 3 samples it is 1/6, so they lie
    // 1/12, 3/12 and 5/12 into a pixel half a point wide.
    const double step = 1.0 / (scale * samples);
    const double weight = 1.0 / (samples * samples);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Premultiplied sums, so transparent samples add no colour.
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double x = column / scale + (sx + 0.5) * step;
                    // Rows run top down; points run bottom up.
                    const double y = (height - row) / scale - (sy + 0.5) * step;
                    const Shade s = shade(x, y);
                    const double alpha = std::clamp(s.a, 0.0, 1.0);
                    r += s.r * alpha;
                    g += s.g * alpha;
                    b += s.b * alpha;
                    a += alpha;
                }
            }
            std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)) * 4];
            // Alpha is stored first because it caps the colours: a premultiplied channel may not
            // exceed its alpha, yet a shade may be brighter than 1. Red 1.2 at half coverage sums
            // to 0.6, or 153, and is cut to the alpha's 128.
            pixel[3] = byte(a * weight);
            pixel[0] = std::min(byte(r * weight), pixel[3]);
            pixel[1] = std::min(byte(g * weight), pixel[3]);
            pixel[2] = std::min(byte(b * weight), pixel[3]);
        }
    }
    return platform::Image::make(width, height, std::move(pixels), size);
}

std::unique_ptr<SpriteCanvas> SpriteCanvas::make(platform::Size points)
{
    auto context = platform::BitmapContext::make(static_cast<int>(std::lround(points.width * scale)),
        static_cast<int>(std::lround(points.height * scale)), scale);
    if (!context)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<SpriteCanvas>(new SpriteCanvas(std::move(context)));
}

void SpriteCanvas::drawCell(int column, int row, platform::Size cell, const std::function<void(platform::GraphicsContext&)>& draw)
{
    platform::GraphicsStateSaver saved(*m_context);
    const platform::Rect bounds { column * cell.width, row * cell.height, cell.width, cell.height };
    // The clip is set before the move because `bounds` is in sheet coordinates. For 56 x 28 cells,
    // column 1, row 2 starts at (56, 56). The saved state keeps both changes from reaching the
    // next cell.
    m_context->clipToRect(bounds);
    m_context->translate(bounds.minX(), bounds.minY());
    draw(*m_context);
}

void SpriteCanvas::shadeCell(int column, int row, platform::Size cell, const ShadeFunction& shade, int samples)
{
    const auto picture = shadePicture(cell, scale, shade, samples);
    // A refused size or sample count leaves the cell as it was.
    if (!picture)
        return;
    m_context->drawImage(*picture, { column * cell.width, row * cell.height, cell.width, cell.height });
}

void radialGradient(platform::GraphicsContext& context, const platform::Gradient& gradient, platform::Point startCentre, double startRadius,
    platform::Point endCentre, double endRadius, platform::GradientOptions options)
{
    platform::GraphicsStateSaver saved(context);
    context.drawRadialGradient(gradient, startCentre, startRadius, endCentre, endRadius, options);
}

void linearGradient(platform::GraphicsContext& context, const platform::Gradient& gradient, platform::Point start, platform::Point end,
    platform::GradientOptions options)
{
    platform::GraphicsStateSaver saved(context);
    context.drawLinearGradient(gradient, start, end, options);
}

double smoothstep(double edge0, double edge1, double x)
{
    // The edges must differ. With `edge0` above `edge1` the step falls as x grows.
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

Shade mix(const Shade& a, const Shade& b, double t)
{
    // t is not clamped, so values outside 0...1 extrapolate past a or b.
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
}

Shade over(const Shade& top, const Shade& bottom)
{
    const double a = top.a + bottom.a * (1 - top.a);
    // Two fully transparent shades have no colour to recover, and the division below would be by
    // zero.
    if (a <= 0)
        return {};
    // Weights each colour by its visible share, then divides by the joint alpha to get a straight
    // colour again. With both alphas 0.5, a is 0.75 and the weights are 2/3 and 1/3.
    auto channel = [&](double t, double b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
    return { channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b), a };
}

} // namespace hvtools
