#include "Frameworks/HVBrandingKit/Skins/HVSkinShareOpener.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingLogger.h"
#include "Platform/Workspace/URLOpener.h"

namespace hv {

HVSkinShareOpener defaultSkinShareOpener()
{
    // Until a sharing picker exists the link goes to the desktop's opener; a
    // link the rule refuses, or an opener that fails, is said once per click.
    return [](const HVSkinControl::Share& share) {
        const std::string item = share.item;
        platform::URLOpener().open(item, [item](platform::URLOpener::Outcome outcome) {
            if (outcome == platform::URLOpener::Outcome::opened)
                return;
            brandingLogger("Tintshell").log(platform::LogLevel::Error, "Could not share %{private}s",
                { platform::LogArgument::privateText(item) });
        });
    };
}

} // namespace hv
