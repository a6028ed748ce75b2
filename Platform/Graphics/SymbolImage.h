#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/SymbolWeight.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GraphicsContext;

// A system symbol by name ("square.and.arrow.up"), drawn from our own vector
// outlines so it scales to any size and weight. Names we have no outline for
// give no image, so a caller can draw without a symbol rather than a wrong one.
class SymbolImage {
public:
    static std::optional<SymbolImage> named(std::string_view systemName);
    static const std::vector<std::string>& knownNames();

    const std::string& name() const { return m_name; }
    // Width over height of the symbol's own drawing.
    double aspectRatio() const;

    // Draws the symbol as large as fits inside `box` with its aspect ratio
    // kept, centred; strokes included, nothing leaves the box. A disabled
    // symbol is drawn at 40 % of the colour's opacity.
    void draw(GraphicsContext& context, const Rect& box, const Color& color,
        SymbolWeight weight = SymbolWeight::regular, bool enabled = true) const;

    // The opacity a disabled symbol keeps of its colour.
    static constexpr double disabledOpacity = 0.4;

    friend bool operator==(const SymbolImage&, const SymbolImage&) = default;

private:
    explicit SymbolImage(std::string name, int index) : m_name(std::move(name)), m_index(index) { }

    std::string m_name;
    int m_index;
};

} // namespace platform
