#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

// The three velvets that are not one colour: drawn by HVVelvetBackdrop.
enum class HVVelvetBackdropMaterial {
    black,
    rainbowFlag,
    rainbowWave,
};

struct HV_EXPORT HVVelvetBackdropMaterialCases {
    static const std::array<HVVelvetBackdropMaterial, 3>& allCases();
    // Matches the case name exactly; none for any other text.
    static std::optional<HVVelvetBackdropMaterial> fromRawValue(std::string_view rawValue);
};
HV_EXPORT std::string rawValue(HVVelvetBackdropMaterial material);

// A velvet a person can choose: a cloth in one of the eight glass finishes
// (named as the finishes are) or one of the three backdrops.
enum class HVVelvetMaterial {
    red,
    orange,
    yellow,
    green,
    blue,
    indigo,
    violet,
    ice,
    black,
    rainbowFlag,
    rainbowWave,
};

struct HV_EXPORT HVVelvetMaterialCases {
    static const std::array<HVVelvetMaterial, 11>& allCases();
    // Matches the case name exactly; none for any other text.
    static std::optional<HVVelvetMaterial> fromRawValue(std::string_view rawValue);
    // Reads a stored material: its raw value, or an error naming the text.
    [[nodiscard]] static platform::ErrorOr<HVVelvetMaterial> decode(std::string_view stored);
};
HV_EXPORT std::string rawValue(HVVelvetMaterial material);
// The identifier is the raw value.
inline std::string id(HVVelvetMaterial material) { return rawValue(material); }
// The glass finish of the same name; none for the three backdrops.
HV_EXPORT std::optional<HVRainbowGlassFinish> colorFinish(HVVelvetMaterial material);
// The backdrop of the same name; none for the eight colours.
HV_EXPORT std::optional<HVVelvetBackdropMaterial> backdrop(HVVelvetMaterial material);
// The key of the material's display name in the strings table.
HV_EXPORT std::string displayNameKey(HVVelvetMaterial material);

} // namespace hv
