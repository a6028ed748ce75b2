#pragma once

namespace hv {

// The environment a glass wordmark follows: the dark colour scheme,
// increased contrast and reduced transparency. Its holder sets it from the
// desktop's settings; the display scale comes from the context drawn into.
struct HVWordmarkAppearance {
    bool dark = false;
    bool highContrast = false;
    bool opaque = false;

    friend bool operator==(const HVWordmarkAppearance&, const HVWordmarkAppearance&) = default;
};

} // namespace hv
