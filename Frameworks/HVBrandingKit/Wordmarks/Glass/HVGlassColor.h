#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Color.h"

#include <string_view>

namespace hv {

// A colour read from a hexadecimal text: an optional "#" at either end, then
// RRGGBB (opaque) or RRGGBBAA. An unreadable text is opaque black, or
// transparent black when it has eight characters. Components are sRGB.
struct HV_EXPORT HVGlassColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    HVGlassColor() = default;
    HVGlassColor(double red, double green, double blue, double alpha) : r(red), g(green), b(blue), a(alpha) { }
    explicit HVGlassColor(std::string_view hex);

    platform::Color color() const { return platform::Color::rgb(r, g, b, a); }
    HVGlassColor withAlpha(double alpha) const { return { r, g, b, alpha }; }

    friend bool operator==(const HVGlassColor&, const HVGlassColor&) = default;
};

} // namespace hv

template<>
struct HV_EXPORT std::hash<hv::HVGlassColor> {
    std::size_t operator()(const hv::HVGlassColor& color) const noexcept;
};
