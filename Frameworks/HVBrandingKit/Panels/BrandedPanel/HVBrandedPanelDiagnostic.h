#pragma once

#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingImageSource.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterRendererFailure.h"

#include <functional>
#include <variant>

namespace hv {

// The two kinds of trouble the branded panel hands to its caller: the
// artwork of the current appearance gave no usable image, or the water
// surface's renderer failed. Neither stops the panel.
struct HVBrandedPanelDiagnostic {
    struct ArtworkUnavailable {
        HVBrandingImageSource source;
    };
    struct WaterUnavailable {
        HVWaterRendererFailure failure;
    };
    using Payload = std::variant<ArtworkUnavailable, WaterUnavailable>;

    static HVBrandedPanelDiagnostic artworkUnavailable(HVBrandingImageSource source) { return { ArtworkUnavailable { std::move(source) } }; }
    static HVBrandedPanelDiagnostic waterUnavailable(HVWaterRendererFailure failure) { return { WaterUnavailable { std::move(failure) } }; }

    template<typename T>
    const T* as() const { return std::get_if<T>(&payload); }

    Payload payload;
};

// Receives each diagnostic once, on the main thread.
using HVBrandedPanelDiagnosticHandler = std::function<void(const HVBrandedPanelDiagnostic&)>;

} // namespace hv
