#pragma once

#include "Platform/Graphics/Color.h"

#include <vector>

namespace platform {

// Colour stops along 0...1. The geometry (linear or radial) is given when the
// gradient is drawn, so one gradient serves both.
class Gradient {
public:
    struct Stop {
        double location = 0;
        Color color;
        friend bool operator==(const Stop&, const Stop&) = default;
    };

    Gradient() = default;
    Gradient(Color start, Color end);
    // Locations are limited to 0...1 and sorted (stable for equal locations);
    // non-finite locations are dropped.
    explicit Gradient(std::vector<Stop> stops);
    // The colours spread evenly from 0 to 1 (one colour fills the whole).
    static Gradient evenlySpaced(const std::vector<Color>& colors);

    const std::vector<Stop>& stops() const { return m_stops; }
    bool isEmpty() const { return m_stops.empty(); }
    // The colour at a location, interpolated linearly between stops.
    Color colorAt(double location) const;

    friend bool operator==(const Gradient&, const Gradient&) = default;

private:
    std::vector<Stop> m_stops;
};

// Whether a gradient's end colours continue before its start and after its end.
struct GradientOptions {
    bool extendBefore = false;
    bool extendAfter = false;
    friend bool operator==(const GradientOptions&, const GradientOptions&) = default;
};

} // namespace platform
