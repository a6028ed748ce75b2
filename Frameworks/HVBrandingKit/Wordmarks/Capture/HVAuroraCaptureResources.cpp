/*
 * Finds the capture's artwork and shader library in the framework's resources and returns both
 * paths or an error.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureResources.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureError.h"

namespace hv {

platform::ErrorOr<HVAuroraCaptureResources> HVAuroraCaptureResources::bundled()
{
    auto ice = HVBrandingResources::resourcePath("Halvorn-ice-preview", "png");
    auto library = HVBrandingResources::resourcePath("default", "metallib");
    // A capture needs the pair, so one path found without the other is dropped.
    if (!ice || !library)
        return HVAuroraCaptureError { HVAuroraCaptureError::resourcesMissing }.error();
    return HVAuroraCaptureResources { std::move(*ice), std::move(*library) };
}

} // namespace hv
