// Where the drawing system spends its time on long thin lines and many small
// shapes, the work of the line effects (outlines crossing the whole frame,
// grids of small cells, large rings): the same frame drawn one stroke per
// line, batched by colour into one path, with each antialiasing mode, with a
// coarser curve tolerance, through the context of the platform layer and
// through the raster layer (as curves, and as polylines straight into the
// pixels). Raw cairo cases use the layer's one y-flip.
#include "HVCoreScreenSaver/Drawing/HVRasterLayer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/StrokeStyle.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr double lineWidth = 1.8; // a 1080p outline of the line effects

struct Outline {
    std::vector<platform::Point> corners;
    platform::Color color;
};

// Forty closed outlines of seven corners roaming over the whole frame, each
// in a hue of its own and fading with age, as a full trail shows them.
std::vector<Outline> trail(std::uint64_t frame)
{
    std::vector<Outline> outlines;
    for (int age = 0; age < 40; ++age) {
        const double tau = 0.008 * static_cast<double>(frame * 4 + static_cast<std::uint64_t>(age) * 4);
        Outline o;
        for (int j = 0; j < 7; ++j)
            o.corners.push_back({ width / 2.0 + 0.45 * width * std::sin(tau * (0.6 + 0.11 * j) + j),
                height / 2.0 + 0.45 * height * std::cos(tau * (0.9 + 0.08 * j) + 2 * j) });
        o.color = platform::Color::fromHSB(std::fmod(0.12 * tau, 1.0), 0.9, 1, (40.0 - age) / 40);
        outlines.push_back(std::move(o));
    }
    return outlines;
}

struct Cairo {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    Cairo()
    {
        cairo_matrix_t flip;
        cairo_matrix_init(&flip, 1, 0, 0, -1, 0, height);
        cairo_set_matrix(cr, &flip);
        cairo_set_line_width(cr, lineWidth);
    }
    ~Cairo()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void clear()
    {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    void polygon(const std::vector<platform::Point>& corners)
    {
        cairo_move_to(cr, corners.front().x, corners.front().y);
        for (std::size_t j = 1; j < corners.size(); ++j)
            cairo_line_to(cr, corners[j].x, corners[j].y);
        cairo_close_path(cr);
    }
    void source(const platform::Color& c) { cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha()); }
};

// One stroke per outline, with the given antialiasing.
void trailStrokeEach(benchmark::State& state, cairo_antialias_t antialias)
{
    Cairo c;
    cairo_set_antialias(c.cr, antialias);
    std::uint64_t frame = 0;
    for (auto _ : state) {
        c.clear();
        for (const Outline& o : trail(frame++)) {
            c.polygon(o.corners);
            c.source(o.color);
            cairo_stroke(c.cr);
        }
        cairo_surface_flush(c.surface);
    }
}
BENCHMARK_CAPTURE(trailStrokeEach, antialiasDefault, CAIRO_ANTIALIAS_DEFAULT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(trailStrokeEach, antialiasFast, CAIRO_ANTIALIAS_FAST)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(trailStrokeEach, antialiasNone, CAIRO_ANTIALIAS_NONE)->Unit(benchmark::kMillisecond);

// Every outline in one path with one colour: what batching by colour would
// save, were the colours the same (overlaps then no longer add up).
void trailBatchedOnePath(benchmark::State& state)
{
    Cairo c;
    std::uint64_t frame = 0;
    for (auto _ : state) {
        c.clear();
        for (const Outline& o : trail(frame++))
            c.polygon(o.corners);
        c.source(platform::Color::white(0.5));
        cairo_stroke(c.cr);
        cairo_surface_flush(c.surface);
    }
}
BENCHMARK(trailBatchedOnePath)->Unit(benchmark::kMillisecond);

// The same outlines through the platform layer's context, as the effects draw.
void trailPlatformContext(benchmark::State& state)
{
    auto context = platform::BitmapContext::make(width, height);
    platform::StrokeStyle style;
    style.lineWidth = lineWidth;
    context->setStrokeStyle(style);
    std::uint64_t frame = 0;
    for (auto _ : state) {
        context->setFillColor(platform::Color::black());
        context->fillRect(context->bounds());
        for (const Outline& o : trail(frame++)) {
            platform::Path path;
            path.moveTo(o.corners.front());
            for (std::size_t j = 1; j < o.corners.size(); ++j)
                path.lineTo(o.corners[j]);
            path.closePath();
            context->setStrokeColor(o.color);
            context->strokePath(path);
        }
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}
BENCHMARK(trailPlatformContext)->Unit(benchmark::kMillisecond);

// Frames through the platform layer's context: the black fill, then `draw`
// given the context and the frame's outlines.
template <typename Draw>
void trailFrames(benchmark::State& state, const Draw& draw)
{
    auto context = platform::BitmapContext::make(width, height);
    std::uint64_t frame = 0;
    for (auto _ : state) {
        context->setFillColor(platform::Color::black());
        context->fillRect(context->bounds());
        draw(*context, trail(frame++));
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}

// The outlines' edges as straight curves through the raster layer.
void trailRasterLayer(benchmark::State& state)
{
    hv::HVRasterLayer layer;
    trailFrames(state, [&](platform::BitmapContext& context, const std::vector<Outline>& outlines) {
        std::vector<hv::HVRasterLayer::Curve> curves;
        for (const Outline& o : outlines) {
            for (std::size_t j = 0; j < o.corners.size(); ++j) {
                const platform::Point a = o.corners[j], b = o.corners[(j + 1) % o.corners.size()];
                curves.push_back({ { a, { a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3 }, { a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3 }, b }, o.color });
            }
        }
        layer.strokeCurves(context, curves, lineWidth);
    });
}
BENCHMARK(trailRasterLayer)->Unit(benchmark::kMillisecond);

// The outlines as closed polylines through the raster layer, straight into
// the context's pixels (what Roamshape, Wedgetrail, Zapline and Ridgewend's
// outlines take).
void trailRasterPolylines(benchmark::State& state)
{
    hv::HVRasterLayer layer;
    trailFrames(state, [&](platform::BitmapContext& context, const std::vector<Outline>& outlines) {
        std::vector<hv::HVRasterLayer::Polyline> polylines;
        for (const Outline& o : outlines)
            polylines.push_back({ o.corners, o.color, true });
        layer.strokePolylines(context, polylines, lineWidth);
    });
}
BENCHMARK(trailRasterPolylines)->Unit(benchmark::kMillisecond);

// A grid of 32 × 32 small cells, each filled and outlined, back to front.
void cellsFillAndStroke(benchmark::State& state, cairo_antialias_t antialias)
{
    Cairo c;
    cairo_set_antialias(c.cr, antialias);
    cairo_set_line_width(c.cr, 1.07);
    for (auto _ : state) {
        c.clear();
        for (int row = 0; row < 32; ++row) {
            for (int column = 0; column < 32; ++column) {
                const double x = 300 + column * 42 + row * 3, y = 100 + row * 27 + column;
                c.polygon({ { x, y }, { x + 42, y + 2 }, { x + 44, y + 28 }, { x + 1, y + 27 } });
                c.source(platform::Color::fromHSB(0.3, 0.5, 0.2 + row / 64.0));
                cairo_fill_preserve(c.cr);
                c.source(platform::Color::grey(0.9, 0.17));
                cairo_stroke(c.cr);
            }
        }
        cairo_surface_flush(c.surface);
    }
}
BENCHMARK_CAPTURE(cellsFillAndStroke, antialiasDefault, CAIRO_ANTIALIAS_DEFAULT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cellsFillAndStroke, antialiasFast, CAIRO_ANTIALIAS_FAST)->Unit(benchmark::kMillisecond);

// Twenty-four large rings, with cairo's default curve tolerance (0.1 pixel)
// and coarser ones.
void ringsTolerance(benchmark::State& state, double tolerance)
{
    Cairo c;
    cairo_set_tolerance(c.cr, tolerance);
    cairo_set_line_width(c.cr, 3);
    for (auto _ : state) {
        c.clear();
        for (int i = 0; i < 24; ++i) {
            cairo_new_sub_path(c.cr);
            cairo_arc(c.cr, 960 + 10 * i, 540, 60 + 20 * i, 0, 2 * M_PI);
            c.source(platform::Color::fromHSB(i / 24.0, 0.8, 1, 0.6));
            cairo_stroke(c.cr);
        }
        cairo_surface_flush(c.surface);
    }
}
BENCHMARK_CAPTURE(ringsTolerance, tolerance0_1, 0.1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ringsTolerance, tolerance0_25, 0.25)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ringsTolerance, tolerance0_5, 0.5)->Unit(benchmark::kMillisecond);

void blackFill1080p(benchmark::State& state)
{
    Cairo c;
    for (auto _ : state) {
        c.clear();
        cairo_surface_flush(c.surface);
    }
}
BENCHMARK(blackFill1080p)->Unit(benchmark::kMillisecond);

} // namespace
