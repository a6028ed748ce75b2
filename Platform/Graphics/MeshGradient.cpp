/*
 * Turns a grid of points and colours into cubic Bézier patches. Once the mesh is validated,
 * positions and colours are each wrapped in a HermiteGrid; a smoothed cell is sampled at the
 * corners of its sub-patches, and the slopes found there become control points. An unsmoothed cell
 * uses its grid points directly. The geometry is computed in the unit square and mapped to the
 * target rectangle last.
 */
#include "Platform/Graphics/MeshGradient.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using Channels = std::array<double, 4>;

Point operator+(Point a, Point b) { return { a.x + b.x, a.y + b.y }; }
Point operator-(Point a, Point b) { return { a.x - b.x, a.y - b.y }; }
Point operator*(double k, Point a) { return { k * a.x, k * a.y }; }
Channels operator+(const Channels& a, const Channels& b) { return { a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3] }; }
Channels operator-(const Channels& a, const Channels& b) { return { a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3] }; }
Channels operator*(double k, const Channels& a) { return { k * a[0], k * a[1], k * a[2], k * a[3] }; }

Channels channels(const Color& c) { return { c.red(), c.green(), c.blue(), c.alpha() }; }

// The clamp matters because a cubic through colours can overshoot: tangents may carry a channel
// below 0 or above 1 between two grid points.
Color color(const Channels& c)
{
    return Color::rgb(std::clamp(c[0], 0.0, 1.0), std::clamp(c[1], 0.0, 1.0), std::clamp(c[2], 0.0, 1.0), std::clamp(c[3], 0.0, 1.0));
}

// The cubic Hermite basis at s and its derivative.
std::array<double, 4> basis(double s)
{
    const double s2 = s * s, s3 = s2 * s;
    // Weights in order: value at 0, value at 1, slope at 0, slope at 1. At s = 0 they are 1, 0, 0,
    // 0, so the surface passes through its grid points; at s = 0.5 they are 0.5, 0.5, 0.125,
    // -0.125.
    return { 2 * s3 - 3 * s2 + 1, -2 * s3 + 3 * s2, s3 - 2 * s2 + s, s3 - s2 };
}

std::array<double, 4> basisSlope(double s)
{
    const double s2 = s * s;
    // At s = 0 only the third weight is 1 and at s = 1 only the fourth, so the slope at a grid
    // point is exactly its tangent. Neighbouring cells share that tangent and therefore join
    // smoothly.
    return { 6 * s2 - 6 * s, -6 * s2 + 6 * s, 3 * s2 - 4 * s + 1, 3 * s2 - 2 * s };
}

// A grid of values (positions or colours) read as a bicubic Hermite surface:
// cell (i, j) spans values (i, j) to (i + 1, j + 1); tangents are the
// central differences of the neighbours (one-sided at the border) and the
// twists are zero.
template<typename T>
class HermiteGrid {
public:
    // Needs width × height values, row by row, and at least two along each side, because the
    // border tangents read the neighbour at index 1. isValid establishes this before patches
    // builds a grid.
    HermiteGrid(int width, int height, std::vector<T> values)
        : m_width(width)
        , m_height(height)
        , m_values(std::move(values))
    {
    }

    // Indices are not checked; i must be below the width and j below the height.
    T at(int i, int j) const { return m_values[std::size_t(j) * std::size_t(m_width) + std::size_t(i)]; }

    // Value, and its slopes along s and t, at (s, t) of cell (i, j).
    struct Sample {
        T value, alongS, alongT;
    };
    Sample sample(int i, int j, double s, double t) const
    {
        // The geometry matrix: rows are the s-terms (two corners, two
        // s-tangents), columns the t-terms.
        const T zero = T {};
        // The order of rows and columns must match the order of the weights in basis, since
        // g[a][b] is weighted by s-weight a and t-weight b.
        const T g[4][4] = {
            { at(i, j), at(i, j + 1), tangentT(i, j), tangentT(i, j + 1) },
            { at(i + 1, j), at(i + 1, j + 1), tangentT(i + 1, j), tangentT(i + 1, j + 1) },
            { tangentS(i, j), tangentS(i, j + 1), zero, zero },
            { tangentS(i + 1, j), tangentS(i + 1, j + 1), zero, zero },
        };
        const auto hs = basis(s), ht = basis(t), ds = basisSlope(s), dt = basisSlope(t);
        Sample out { zero, zero, zero };
        for (int a = 0; a < 4; ++a) {
            for (int b = 0; b < 4; ++b) {
                out.value = out.value + (hs[a] * ht[b]) * g[a][b];
                // A slope is the same sum with the basis of one direction replaced by its
                // derivative.
                out.alongS = out.alongS + (ds[a] * ht[b]) * g[a][b];
                out.alongT = out.alongT + (hs[a] * dt[b]) * g[a][b];
            }
        }
        return out;
    }

private:
    // Tangents are per cell, matching s running from 0 to 1 across one. Values 0, 1, 4 along a row
    // give the tangents 1, 2 and 3.
    T tangentS(int i, int j) const
    {
        if (i == 0)
            return at(1, j) - at(0, j);
        if (i == m_width - 1)
            return at(i, j) - at(i - 1, j);
        return 0.5 * (at(i + 1, j) - at(i - 1, j));
    }
    T tangentT(int i, int j) const
    {
        if (j == 0)
            return at(i, 1) - at(i, 0);
        if (j == m_height - 1)
            return at(i, j) - at(i, j - 1);
        return 0.5 * (at(i, j + 1) - at(i, j - 1));
    }

    int m_width;
    int m_height;
    std::vector<T> m_values;
};

} // namespace

bool MeshGradient::isValid() const
{
    // Testing the sides first keeps the products small: 63 × 63 cells at 16 × 16 pieces are at
    // most 1,016,064 patches.
    if (width < 2 || height < 2 || width > 64 || height > 64)
        return false;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (points.size() != count || colors.size() != count)
        return false;
    return std::ranges::all_of(points, [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

std::vector<MeshGradient::Patch> MeshGradient::patches(const Rect& in, int subdivisions) const
{
    std::vector<Patch> out;
    if (!isValid())
        return out;
    // Straight cells need no cutting, so `subdivisions` is ignored for them; otherwise it is held
    // to 1 to 16.
    const int n = smoothsColors ? std::clamp(subdivisions, 1, 16) : 1;
    // Unit-square points (y down) to the rectangle (y up).
    const auto place = [&](Point p) { return Point { in.origin.x + p.x * in.size.width, in.origin.y + (1 - p.y) * in.size.height }; };
    std::vector<Channels> colorValues;
    colorValues.reserve(colors.size());
    for (const Color& c : colors)
        colorValues.push_back(channels(c));
    const HermiteGrid<Point> surface(width, height, points);
    const HermiteGrid<Channels> tint(width, height, std::move(colorValues));
    out.reserve(std::size_t(width - 1) * std::size_t(height - 1) * std::size_t(n * n));
    for (int j = 0; j + 1 < height; ++j) {
        for (int i = 0; i + 1 < width; ++i) {
            if (!smoothsColors) {
                const std::array<Point, 4> c { surface.at(i, j), surface.at(i + 1, j), surface.at(i + 1, j + 1), surface.at(i, j + 1) };
                Patch patch;
                for (int k = 0; k < 4; ++k) {
                    // The modulo closes the path: side 3 runs from corner 3 back to corner 0.
                    const Point from = c[std::size_t(k)], to = c[std::size_t((k + 1) % 4)];
                    patch.corners[std::size_t(k)] = place(from);
                    // Control points at one and two thirds of the way make the cubic a straight
                    // line run at even speed.
                    patch.controls[std::size_t(2 * k)] = place(from + (1.0 / 3) * (to - from));
                    patch.controls[std::size_t(2 * k + 1)] = place(from + (2.0 / 3) * (to - from));
                }
                // Colours follow the same path order as the corners: (i, j), (i + 1, j), (i + 1, j
                // + 1), (i, j + 1).
                patch.colors = { colors[std::size_t(j * width + i)], colors[std::size_t(j * width + i + 1)],
                    colors[std::size_t((j + 1) * width + i + 1)], colors[std::size_t((j + 1) * width + i)] };
                out.push_back(patch);
                continue;
            }
            for (int b = 0; b < n; ++b) {
                for (int a = 0; a < n; ++a) {
                    // The end of one piece and the start of the next come from the same division,
                    // so pieces within a cell share identical corners and leave no cracks.
                    const double s0 = double(a) / n, s1 = double(a + 1) / n, t0 = double(b) / n, t1 = double(b + 1) / n;
                    // A Bézier control point lies a third of the span along the slope from its end
                    // point; with 8 pieces that is 1/24 of a cell.
                    const double ds = (s1 - s0) / 3, dt = (t1 - t0) / 3;
                    const auto p00 = surface.sample(i, j, s0, t0), p10 = surface.sample(i, j, s1, t0);
                    const auto p11 = surface.sample(i, j, s1, t1), p01 = surface.sample(i, j, s0, t1);
                    Patch patch;
                    patch.corners = { place(p00.value), place(p10.value), place(p11.value), place(p01.value) };
                    // Each side adds the step at the end where s or t is lower and subtracts it at
                    // the other. The last two sides run backwards along s and t, hence their
                    // reversed signs.
                    patch.controls = {
                        place(p00.value + ds * p00.alongS), place(p10.value - ds * p10.alongS),
                        place(p10.value + dt * p10.alongT), place(p11.value - dt * p11.alongT),
                        place(p11.value - ds * p11.alongS), place(p01.value + ds * p01.alongS),
                        place(p01.value - dt * p01.alongT), place(p00.value + dt * p00.alongT),
                    };
                    // Only the colour values at the corners are kept; the curve of the colours is
                    // approximated by having several pieces per cell.
                    patch.colors = { color(tint.sample(i, j, s0, t0).value), color(tint.sample(i, j, s1, t0).value),
                        color(tint.sample(i, j, s1, t1).value), color(tint.sample(i, j, s0, t1).value) };
                    out.push_back(patch);
                }
            }
        }
    }
    return out;
}

} // namespace platform
