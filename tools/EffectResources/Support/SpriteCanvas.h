#pragma once

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/Image.h"

#include <functional>
#include <memory>
#include <optional>

namespace hvtools {

// A straight (not premultiplied) colour of one shaded sample, components 0...1.
struct Shade {
    double r = 0, g = 0, b = 0, a = 0;
};

// The colour of a picture at a point, in points from its lower-left corner.
using ShadeFunction = std::function<Shade(double x, double y)>;

// A picture shaded sample by sample: `size` points at `scale` pixels per
// point, every pixel the mean of `samples` x `samples` sub-samples, so
// outlines come out smooth. Empty when the size is not allowed.
std::optional<platform::Image> shadePicture(platform::Size size, double scale, const ShadeFunction& shade, int samples = 3);

// A sprite sheet drawn at twice its point size (a 1080p screen shows its
// cells sharp), with cells counted from the lower-left corner as the
// effects count them.
class SpriteCanvas {
public:
    static constexpr double scale = 2;

    // Null when the sheet would be larger than a bitmap may be.
    static std::unique_ptr<SpriteCanvas> make(platform::Size points);

    platform::BitmapContext& context() { return *m_context; }
    platform::Size size() const { return m_context->size(); }

    // Draws into the cell at `column`, `row` of `cell`-sized cells: `draw`
    // gets the context moved to the cell's lower-left corner and clipped to it.
    void drawCell(int column, int row, platform::Size cell, const std::function<void(platform::GraphicsContext&)>& draw);
    // Fills the cell with a shaded picture of the cell's size.
    void shadeCell(int column, int row, platform::Size cell, const ShadeFunction& shade, int samples = 3);

    // The sheet, `size()` points large.
    platform::Image image() const { return m_context->makeImage(); }

private:
    explicit SpriteCanvas(std::unique_ptr<platform::BitmapContext> context) : m_context(std::move(context)) { }
    std::unique_ptr<platform::BitmapContext> m_context;
};

// Gradients drawn one at a time: the bitmap context leaves the clip of an
// unextended gradient in place after drawing it, so each gradient here is
// drawn inside a saved state of its own.
void radialGradient(platform::GraphicsContext& context, const platform::Gradient& gradient, platform::Point startCentre, double startRadius,
    platform::Point endCentre, double endRadius, platform::GradientOptions options = {});
void linearGradient(platform::GraphicsContext& context, const platform::Gradient& gradient, platform::Point start, platform::Point end,
    platform::GradientOptions options = {});

// Smooth step from 0 at `edge0` to 1 at `edge1`.
double smoothstep(double edge0, double edge1, double x);
// Mixes two shades (t = 0 gives a, 1 gives b).
Shade mix(const Shade& a, const Shade& b, double t);
// Puts `top` over `bottom` (straight colours, source-over).
Shade over(const Shade& top, const Shade& bottom);

} // namespace hvtools
