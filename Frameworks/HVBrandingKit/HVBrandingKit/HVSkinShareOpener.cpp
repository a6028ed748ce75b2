#include "Frameworks/HVBrandingKit/HVBrandingKit/HVSkinShareOpener.h"

#include "Frameworks/HVBrandingKit/HVBrandingKit/HVBrandingLogger.h"

namespace hv {

HVSkinShareOpener defaultSkinShareOpener()
{
    // Until the desktop's link opener is part of the platform layer the link
    // is not opened; say so once per click rather than pretend it was.
    return [](const HVSkinControl::Share& share) {
        brandingLogger("Tintshell").log(platform::LogLevel::Error, "No link opener; %{private}s was not shared",
            { platform::LogArgument::privateText(share.item) });
    };
}

} // namespace hv
