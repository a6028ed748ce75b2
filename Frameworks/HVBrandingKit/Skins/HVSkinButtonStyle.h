#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinStyle.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

namespace platform {
class GraphicsContext;
class SymbolImage;
} // namespace platform

namespace hv {

// How one skinned button is drawn: a face with continuous corners filled with the style's
// button gradient, an inside border, and the symbol in the control colour,
// faded to 40 % when the button is disabled. There is no hover look.
struct HV_EXPORT HVSkinButtonStyle {
    HVSkinStyle style;
    double scale;

    HVSkinButtonStyle(HVSkinStyle style, double scale) : style(style), scale(scale) { }

    double cornerRadius() const { return 6 * scale; }
    double symbolInset() const;
    // The border keeps its width at every scale.
    double borderWidth() const { return style.chipBorderWidth(); }
    // The box the symbol is fitted into inside a button's bounds.
    platform::Rect symbolBox(const platform::Rect& bounds) const;

    // Draws one button filling `bounds`; `face` may be null (no symbol).
    void draw(platform::GraphicsContext& context, const platform::Rect& bounds, const platform::SymbolImage* face,
        bool pressed, bool enabled) const;
};

} // namespace hv
