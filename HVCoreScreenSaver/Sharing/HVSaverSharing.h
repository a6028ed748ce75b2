#pragma once

#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanelConfiguration.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "HVCoreScreenSaver/Sharing/HVSaverMarketing.h"
#include "HVCoreScreenSaver/Sharing/HVSaverShareChip.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Sharing/SharingServiceRegistry.h"

#include <memory>
#include <optional>

namespace platform {
class Bundle;
}

namespace hv {

// The sharing steps of building a saver's options sheet: whether the saver
// asks for sharing, its marketing media (the failure reported once), the
// panel look of a sharing prototype, and the share chip with its place.
// Every build of the sheet runs them afresh; nothing is cached. [main thread]
struct HV_EXPORT HVSaverSharing {
    HVSaverSharing() = delete;

    // The distance of the chip from the panel's trailing and bottom edges.
    static constexpr double chipTrailingInset = 24;
    static constexpr double chipBottomInset = 7;

    // HVSocialSharingPrototype of the information property list, when a
    // Boolean; false when missing or of another type.
    static bool isSharingPrototype(const platform::Bundle& bundle);

    // The media, or none after one failure event "marketingMediaUnavailable"
    // (category "resources", resource "Marketing", action
    // "offer-product-link", with the error's domain, code and description).
    static std::optional<HVSaverMarketing> loadMarketing(const std::shared_ptr<platform::Bundle>& bundle);

    // The standard look, or for a sharing prototype the same with the brand
    // wordmark at 0.88.
    static HVBrandedPanelConfiguration panelConfiguration(bool sharingPrototype);

    // The share chip of a sharing prototype, with its media or none; null
    // for any other saver (nothing read, nothing sent).
    static std::shared_ptr<HVSaverShareChip> makeShareChip(const HVSaverContext& context,
        std::shared_ptr<platform::SharingServiceRegistry> registry = nullptr);

    // Puts the chip at the bottom trailing corner of the panel's bounds, 24
    // points from the trailing edge and 7 from the bottom, and keeps it there
    // when the panel resizes.
    static void placeShareChip(HVSaverShareChip& chip, platform::Rect panelBounds, bool rightToLeft);
};

} // namespace hv
