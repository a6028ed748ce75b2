/*
 * Answers each display question from an ordered chain of sources, where the first one holding a
 * value wins. The getters and setters share one process-wide set of overrides. Values from the
 * environment and the desktop are asked for again on each call and not kept here. Setters only
 * store their value and post nothing, so a view has to read again to see it.
 */
#include "Platform/UI/AccessibilityDisplayOptions.h"

#include "Platform/UI/DesktopSettings.h"

#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

// An empty field means no override, which is not the same as false: false is an answer and ends
// the search.
struct Overrides {
    std::optional<bool> increaseContrast;
    std::optional<bool> reduceTransparency;
    std::optional<bool> reduceMotion;
    std::optional<ColorScheme> colorScheme;
};

Overrides& overrides()
{
    static Overrides value;
    return value;
}

// The match is exact and case-sensitive: "1" gives true and "no" gives false, while "TRUE" or an
// empty string counts as unset, just like a missing variable.
std::optional<bool> environmentFlag(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    const std::string_view text(value);
    if (text == "1" || text == "true" || text == "yes")
        return true;
    if (text == "0" || text == "false" || text == "no")
        return false;
    return std::nullopt;
}

std::optional<ColorScheme> environmentColorScheme()
{
    const char* value = std::getenv("HV_COLOR_SCHEME");
    if (!value)
        return std::nullopt;
    const std::string_view text(value);
    if (text == "dark")
        return ColorScheme::dark;
    if (text == "light")
        return ColorScheme::light;
    return std::nullopt;
}

// A test's override, else the environment's value, else the desktop's.
template<typename T, typename DesktopRead>
T resolved(const std::optional<T>& forced, const std::optional<T>& environment, DesktopRead desktop)
{
    if (forced)
        return *forced;
    if (environment)
        return *environment;
    // The getter arrives as a member pointer, so the desktop's settings are asked only when both
    // earlier sources are empty.
    return (DesktopSettings::shared().*desktop)();
}

} // namespace

bool AccessibilityDisplayOptions::increaseContrast()
{
    return resolved(overrides().increaseContrast, environmentFlag("HV_INCREASE_CONTRAST"), &DesktopSettings::increaseContrast);
}

bool AccessibilityDisplayOptions::reduceTransparency()
{
    // Written out by hand because resolved() needs a desktop getter to end on.
    if (const auto forced = overrides().reduceTransparency)
        return *forced;
    return environmentFlag("HV_REDUCE_TRANSPARENCY").value_or(false);
}

bool AccessibilityDisplayOptions::reduceMotion()
{
    return resolved(overrides().reduceMotion, environmentFlag("HV_REDUCE_MOTION"), &DesktopSettings::reduceMotion);
}

ColorScheme AccessibilityDisplayOptions::colorScheme()
{
    return resolved(overrides().colorScheme, environmentColorScheme(), &DesktopSettings::colorScheme);
}

void AccessibilityDisplayOptions::setIncreaseContrastOverride(std::optional<bool> value)
{
    overrides().increaseContrast = value;
}

void AccessibilityDisplayOptions::setReduceTransparencyOverride(std::optional<bool> value)
{
    overrides().reduceTransparency = value;
}

void AccessibilityDisplayOptions::setReduceMotionOverride(std::optional<bool> reduceMotion)
{
    overrides().reduceMotion = reduceMotion;
}

void AccessibilityDisplayOptions::setColorSchemeOverride(std::optional<ColorScheme> value)
{
    overrides().colorScheme = value;
}

void AccessibilityDisplayOptions::resetOverrides()
{
    overrides() = {};
}

} // namespace platform
