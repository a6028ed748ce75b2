#pragma once

#include "Platform/Foundation/Export.h"

#include <optional>
#include <string>

namespace hv {

// Locates files that the branding framework carries in its own bundle. It only
// finds files; it never opens or checks them, and it keeps nothing between
// calls: every answer is looked up afresh. [any thread]
class HV_EXPORT HVBrandingResources {
public:
    HVBrandingResources() = delete;

    // The path of "RainbowPalette.json" in the framework's resources; none
    // when that file is not there.
    static std::optional<std::string> rainbowPaletteURL();
    // The path of "Halvorn_22_m.caf" in the framework's resources; none when
    // that file is not there.
    static std::optional<std::string> infoPanelSoundURL();

    // The folder that stands for the framework's bundle, found at each call:
    // the override when one is set; else the bundle enclosing the framework's
    // image (its `.framework` folder); else, for an image outside any bundle
    // (the plain build tree), the folder `Resources/HVBrandingKit` beside the
    // image's own folder. Empty only when the image's file cannot be found.
    static std::string frameworkBundleURL();

    // The path of `name.extension` in the framework bundle's resources (its
    // top resource folder and its usual localized folders); none when absent.
    static std::optional<std::string> resourcePath(const std::string& name, const std::string& extension);

    // The folder searched instead of the framework bundle (tests point it at a
    // fixture folder); none goes back to the bundle.
    static void setResourceDirectoryOverride(std::optional<std::string> directory);
};

} // namespace hv
