#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/UI/ColorScheme.h"
#include "Platform/UI/LayoutDirection.h"

#include <optional>

namespace platform {

// What a view draws and lays out by: the desktop's appearance and
// accessibility settings, the display's scale and the reader's locale. A
// window starts from system() and any view may override a value for itself
// and everything under it (View::environment; tests set them directly).
struct HV_EXPORT ViewEnvironment {
    ColorScheme colorScheme = ColorScheme::light;
    bool increaseContrast = false;
    bool reduceMotion = false;
    bool reduceTransparency = false;
    double displayScale = 1;
    LayoutDirection layoutDirection = LayoutDirection::leftToRight;
    Locale locale;

    // The desktop's settings (with their environment overrides) and the
    // current locale, whose script gives the layout direction.
    static ViewEnvironment system(double displayScale);

    bool isRightToLeft() const { return layoutDirection == LayoutDirection::rightToLeft; }

    friend bool operator==(const ViewEnvironment&, const ViewEnvironment&) = default;
};

// Values a view sets for its subtree; unset ones come from above.
// (Each has an initializer, so a caller names only the ones it sets:
// `{ .colorScheme = ColorScheme::dark }`.)
struct EnvironmentOverrides {
    std::optional<ColorScheme> colorScheme {};
    std::optional<bool> increaseContrast {};
    std::optional<bool> reduceMotion {};
    std::optional<bool> reduceTransparency {};
    std::optional<double> displayScale {};
    std::optional<LayoutDirection> layoutDirection {};
    std::optional<Locale> locale {};

    bool isEmpty() const { return *this == EnvironmentOverrides {}; }
    // `inherited` with these values in place of its own.
    ViewEnvironment applied(ViewEnvironment inherited) const;

    friend bool operator==(const EnvironmentOverrides&, const EnvironmentOverrides&) = default;
};

} // namespace platform
