#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinAppearance.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinFamily.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinFinish.h"
#include "Platform/Foundation/Export.h"

#include <optional>
#include <string_view>

namespace hv {

// What a person chose: a family and an appearance. It becomes a finish once
// the desktop's light or dark mode is known.
struct HV_EXPORT HVSkinSelection {
    HVSkinFamily family = HVSkinFamily::chrome;
    HVSkinAppearance appearance = HVSkinAppearance::dark;

    HVSkinSelection(HVSkinFamily family, HVSkinAppearance appearance) : family(family), appearance(appearance) { }
    // Each identifier that is absent or names no case takes the fallback's
    // value; family and appearance are looked up independently.
    HVSkinSelection(std::optional<std::string_view> familyID, std::optional<std::string_view> appearanceID,
        HVSkinSelection fallback);

    static HVSkinSelection blackChrome() { return { HVSkinFamily::chrome, HVSkinAppearance::dark }; }

    // The family's dark finish for appearance dark, or system while the
    // desktop is dark; its light finish otherwise.
    HVSkinFinish resolvedFinish(bool systemIsDark) const;

    friend bool operator==(const HVSkinSelection&, const HVSkinSelection&) = default;
};

} // namespace hv
