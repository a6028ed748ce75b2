/*
 * Decides whether a saver's options sheet gets a share chip, builds it and positions it.
 * makeShareChip reads the property list flag first and loads the media only when it is set, so
 * other savers cause no failure event. Media that fail to load do not prevent the chip, which is
 * then made with none.
 */
#include "HVCoreScreenSaver/Sharing/HVSaverSharing.h"

#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/AutoresizingMask.h"

namespace hv {

bool HVSaverSharing::isSharingPrototype(const platform::Bundle& bundle)
{
    const auto value = bundle.objectForInfoDictionaryKey("HVSocialSharingPrototype");
    return value && value->boolean().value_or(false);
}

std::optional<HVSaverMarketing> HVSaverSharing::loadMarketing(const std::shared_ptr<platform::Bundle>& bundle)
{
    auto marketing = HVSaverMarketing::make(*bundle);
    if (marketing)
        return std::move(marketing.value());
    HVDiagnostics::failure(bundle,
        { .category = "resources",
            .reason = "marketingMediaUnavailable",
            .resource = "Marketing",
            .action = "offer-product-link",
            .error = marketing.error(),
            .detail = std::nullopt });
    return std::nullopt;
}

HVBrandedPanelConfiguration HVSaverSharing::panelConfiguration(bool sharingPrototype)
{
    const auto standard = HVBrandedPanelConfiguration::standard();
    if (!sharingPrototype)
        return standard;
    // The values are passed by position, so this list must follow the constructor's parameter
    // order. Only the fifth, 0.88, differs from the standard look.
    return { standard.artworkScale(), standard.artworkTransparency(), standard.artworkOffset(), standard.productWordmarkScale(), 0.88,
        standard.waterOpacity(), standard.controlsShade(), standard.waterEnabled(), standard.enhancesLightGlass(),
        standard.auroraCycleSeconds(), standard.darkAuroraColorPercent(), standard.lightAuroraColorPercent(), standard.auroraAnimated(),
        standard.lightArtwork(), standard.darkArtwork(), standard.invertLightArtwork() };
}

std::shared_ptr<HVSaverShareChip> HVSaverSharing::makeShareChip(const HVSaverContext& context, std::shared_ptr<platform::SharingServiceRegistry> registry)
{
    if (!isSharingPrototype(*context.bundle()))
        return nullptr;
    return HVSaverShareChip::make(context, loadMarketing(context.bundle()), std::move(registry));
}

void HVSaverSharing::placeShareChip(HVSaverShareChip& chip, platform::Rect panelBounds, bool rightToLeft)
{
    const platform::Size size = chip.frame().size;
    // Uses the chip's present width, so its size must be set before. For bounds 0 to 560 and a
    // chip 100 wide, x is 560 - 24 - 100 = 436, or 24 right to left.
    const double x = rightToLeft ? panelBounds.minX() + chipTrailingInset : panelBounds.maxX() - chipTrailingInset - size.width;
    chip.setFrameOrigin({ x, panelBounds.minY() + chipBottomInset });
    using Mask = platform::AutoresizingMask;
    // The flexible margin lies opposite the anchored edge, so resizing leaves the trailing inset
    // unchanged.
    chip.setAutoresizingMask((rightToLeft ? Mask::maxXMargin : Mask::minXMargin) | Mask::maxYMargin);
}

} // namespace hv
