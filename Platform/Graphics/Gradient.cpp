/*
 * Holds colour stops sorted by location within 0 to 1 and blends linearly between neighbours. The
 * constructors establish that order, and colorAt() relies on it when it takes the first and last
 * stops as the ends and walks the pairs between.
 */
#include "Platform/Graphics/Gradient.h"

#include <algorithm>
#include <cmath>

namespace platform {

Gradient::Gradient(Color start, Color end)
    : m_stops { { 0, start }, { 1, end } }
{
}

Gradient::Gradient(std::vector<Stop> stops)
{
    for (Stop& s : stops) {
        if (!std::isfinite(s.location))
            continue;
        s.location = std::clamp(s.location, 0.0, 1.0);
        m_stops.push_back(s);
    }
    // Stable, so stops at the same location keep their given order, which decides the two sides of
    // a hard colour edge.
    std::stable_sort(m_stops.begin(), m_stops.end(), [](const Stop& a, const Stop& b) { return a.location < b.location; });
}

Color Gradient::colorAt(double location) const
{
    if (m_stops.empty())
        return Color::clear();
    // The negated test also sends a NaN location to the first colour.
    if (!(location > m_stops.front().location))
        return m_stops.front().color;
    if (location >= m_stops.back().location)
        return m_stops.back().color;
    for (std::size_t i = 1; i < m_stops.size(); ++i) {
        const Stop& a = m_stops[i - 1];
        const Stop& b = m_stops[i];
        // A location equal to b's ends the search here, so exactly on a hard edge the earlier
        // stop's colour wins.
        if (location > b.location)
            continue;
        const double span = b.location - a.location;
        const double t = span > 0 ? (location - a.location) / span : 1;
        auto mix = [t](double x, double y) { return x + (y - x) * t; };
        return Color::rgb(mix(a.color.red(), b.color.red()), mix(a.color.green(), b.color.green()),
            mix(a.color.blue(), b.color.blue()), mix(a.color.alpha(), b.color.alpha()));
    }
    return m_stops.back().color;
}

Gradient Gradient::evenlySpaced(const std::vector<Color>& colors)
{
    std::vector<Stop> stops;
    const std::size_t count = colors.size();
    // Three colours land at 0, 0.5 and 1; a single one goes to 0, which avoids dividing by zero.
    for (std::size_t i = 0; i < count; ++i)
        stops.push_back({ count > 1 ? double(i) / double(count - 1) : 0.0, colors[i] });
    return Gradient(std::move(stops));
}

} // namespace platform
