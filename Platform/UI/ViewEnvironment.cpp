/*
 * Builds the environment a window's views start from, out of the desktop's settings, a given scale
 * and the current locale, and lays overrides over an inherited environment one field at a time.
 */
#include "Platform/UI/ViewEnvironment.h"

#include "Platform/UI/AccessibilityDisplayOptions.h"

#include <cmath>

namespace platform {

ViewEnvironment ViewEnvironment::system(double displayScale)
{
    ViewEnvironment environment;
    environment.colorScheme = AccessibilityDisplayOptions::colorScheme();
    environment.increaseContrast = AccessibilityDisplayOptions::increaseContrast();
    environment.reduceMotion = AccessibilityDisplayOptions::reduceMotion();
    environment.reduceTransparency = AccessibilityDisplayOptions::reduceTransparency();
    environment.displayScale = std::isfinite(displayScale) && displayScale > 0 ? displayScale : 1;
    environment.locale = Locale::current();
    // Comes after the locale is stored, since the direction is read from it.
    environment.layoutDirection = environment.locale.characterDirectionIsRightToLeft() ? LayoutDirection::rightToLeft : LayoutDirection::leftToRight;
    return environment;
}

ViewEnvironment EnvironmentOverrides::applied(ViewEnvironment inherited) const
{
    inherited.colorScheme = colorScheme.value_or(inherited.colorScheme);
    inherited.increaseContrast = increaseContrast.value_or(inherited.increaseContrast);
    inherited.reduceMotion = reduceMotion.value_or(inherited.reduceMotion);
    inherited.reduceTransparency = reduceTransparency.value_or(inherited.reduceTransparency);
    // A zero, negative or non-finite scale counts as unset: over an inherited 2, an override of 0
    // leaves 2, where system() would give 1.
    if (displayScale && std::isfinite(*displayScale) && *displayScale > 0)
        inherited.displayScale = *displayScale;
    inherited.layoutDirection = layoutDirection.value_or(inherited.layoutDirection);
    // The layout direction isn't derived again from this locale; it changes only through its own
    // override.
    if (locale)
        inherited.locale = *locale;
    return inherited;
}

} // namespace platform
