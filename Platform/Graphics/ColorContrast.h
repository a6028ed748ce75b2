#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Color.h"

namespace platform {

// How far apart two colours look, as the web's accessibility guidelines
// measure it: text wants 4.5:1 against what lies behind it, large text and
// the marks of controls 3:1.

// The relative luminance of the colour's sRGB components, 0 (black) to 1
// (white); alpha is not looked at.
HV_EXPORT double relativeLuminance(const Color& color);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black
// and white.
HV_EXPORT double contrastRatio(const Color& a, const Color& b);
// `top` laid over `bottom` by its alpha; opaque when `bottom` is.
HV_EXPORT Color composited(const Color& top, const Color& bottom);

} // namespace platform
