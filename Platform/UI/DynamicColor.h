#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/UI/NamedColor.h"

#include <variant>

namespace platform {

// A colour as a view keeps it: one its caller fixed, which stays, or a named
// one, resolved from the view's environment each time it is drawn. Either
// converts implicitly, so a caller passes a Color or a NamedColor alike.
class DynamicColor {
public:
    DynamicColor(Color color) : m_value(color) { }
    DynamicColor(NamedColor name) : m_value(name) { }

    const NamedColor* name() const { return std::get_if<NamedColor>(&m_value); }
    const Color* fixedColor() const { return std::get_if<Color>(&m_value); }

    Color resolved(const ViewEnvironment& environment) const
    {
        if (const auto* named = name())
            return resolvedColor(*named, environment);
        return std::get<Color>(m_value);
    }

    friend bool operator==(const DynamicColor&, const DynamicColor&) = default;

private:
    std::variant<Color, NamedColor> m_value;
};

} // namespace platform
