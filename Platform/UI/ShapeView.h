#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/UI/DeclarativeView.h"
#include "Platform/UI/DynamicColor.h"

#include <optional>
#include <variant>

namespace platform {

// The outline a shape view draws, fitted to its bounds.
struct Shape {
    enum class Kind { rectangle, roundedRectangle, capsule, circle };
    Kind kind = Kind::rectangle;
    double cornerRadius = 0; // rounded rectangles: continuous corners

    static Shape rectangle() { return {}; }
    static Shape roundedRectangle(double radius) { return { Kind::roundedRectangle, radius }; }
    static Shape capsule() { return { Kind::capsule, 0 }; }
    static Shape circle() { return { Kind::circle, 0 }; }

    Path path(const Rect& in) const;
    friend bool operator==(const Shape&, const Shape&) = default;
};

// A linear gradient across a shape's bounds, from one unit point (0...1,
// y up) to another.
struct LinearFill {
    Gradient gradient;
    Point start { 0.5, 1 };
    Point end { 0.5, 0 };
    friend bool operator==(const LinearFill&, const LinearFill&) = default;
};

// What fills a shape: nothing, a colour (fixed, or named and resolved from
// the environment when drawn) or a gradient.
using ShapeFill = std::variant<std::monostate, DynamicColor, LinearFill>;

// How a shape view draws: fill, a stroke that stays inside the outline, a
// blurred glow of the outline around it and a drop shadow under it.
struct ShapeStyle {
    ShapeFill fill;
    std::optional<DynamicColor> strokeColor;
    double strokeWidth = 1;
    std::optional<DynamicColor> glowColor;
    double glowRadius = 0;
    std::optional<Shadow> shadow;

    // How far glow and shadow reach beyond the outline; a shape view insets
    // its outline by this much so both show inside its frame.
    double outerRoom() const;
    static ShapeStyle filled(ShapeFill fill)
    {
        ShapeStyle style;
        style.fill = std::move(fill);
        return style;
    }
    friend bool operator==(const ShapeStyle&, const ShapeStyle&) = default;
};

// A shape filling its frame (less the room its glow and shadow need); it takes whatever it is offered, so it is
// flexible in stacks and serves as a background or overlay. [main thread]
class HV_EXPORT ShapeView : public DeclarativeView {
public:
    static constexpr const char* className = "HVShapeView";

    ShapeView(Shape shape, ShapeStyle style, Rect frame = {});
    std::string runtimeClassName() const override { return className; }

    const Shape& shape() const { return m_shape; }
    const ShapeStyle& style() const { return m_style; }
    void setStyle(ShapeStyle style);
    bool isFlexible(bool) const override { return true; }
    void drawRect(Rect dirtyRect) override;

private:
    Shape m_shape;
    ShapeStyle m_style;
};

// Draws `path` with `style` into `context`: shadow and glow outside the
// outline, the fill, then the inside stroke, named colours resolved for
// `environment`. Shared by views that draw their own shapes.
HV_EXPORT void drawShape(GraphicsContext& context, const Path& path, const Rect& bounds, const ShapeStyle& style, const ViewEnvironment& environment);

} // namespace platform
