#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Color.h"

#include <optional>
#include <string_view>

namespace hv {

// The three opaque sRGB colours a velvet cloth is shaded from, made from a
// glass finish's dark palette (black velvet without one). Internal to the
// velvet cloth. [any thread]
struct HV_EXPORT VelvetPigment {
    // Three channels in 0...1 read from the first six characters of a
    // hexadecimal colour text (no prefix skipped, anything after ignored);
    // an empty or unreadable text reads as 07562A.
    struct RGB {
        double red = 0;
        double green = 0;
        double blue = 0;
        explicit RGB(std::string_view text);
        RGB(double r, double g, double b) : red(r), green(g), blue(b) { }
        platform::Color color() const { return platform::Color::rgb(red, green, blue); }
    };

    explicit VelvetPigment(std::optional<HVRainbowGlassFinish> finish);
    // From the palette's middle, base and bottom colours (what the finish's
    // dark palette gives).
    static VelvetPigment fromPalette(const RGB& middle, const RGB& base, const RGB& bottom);

    platform::Color shade;
    platform::Color base;
    platform::Color sheen;

private:
    VelvetPigment() = default;
};

} // namespace hv
