/*
 * Gathers the platform's accessibility switches into one record; all three are Booleans, so only
 * their order here matches each to its field.
 */
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinDisplayOptions.h"

#include "Platform/UI/AccessibilityDisplayOptions.h"

namespace hv {

HVSkinDisplayOptions HVSkinDisplayOptions::system()
{
    using platform::AccessibilityDisplayOptions;
    return { AccessibilityDisplayOptions::increaseContrast(), AccessibilityDisplayOptions::reduceTransparency(),
        AccessibilityDisplayOptions::reduceMotion() };
}

} // namespace hv
