#pragma once

#include "Platform/Foundation/Export.h"

#include <optional>
#include <string>

namespace hv {

// Locates resources in the branding framework's own bundle. It only finds
// files; it never opens or checks them.
// [main thread]
class HV_EXPORT HVBrandingResources {
public:
    // The path of "RainbowPalette.json" in the framework's resources; none
    // when that file is not there.
    static std::optional<std::string> rainbowPaletteURL();

    // The folder searched instead of the framework bundle's resources (tests
    // point it at a fixture folder); none goes back to the bundle.
    static void setResourceDirectoryOverride(std::optional<std::string> directory);

private:
    static std::optional<std::string> resourcePath(const std::string& name, const std::string& extension);
};

} // namespace hv
