#pragma once

#include "Platform/UI/ViewEnvironment.h"

namespace hv {

// What a glass wordmark's look depends on: the dark colour scheme,
// increased contrast and reduced transparency. A wordmark reads them from
// its view environment when it draws (a holder that wants another look
// forces them there); the display scale comes from the context drawn into.
struct HVWordmarkAppearance {
    bool dark = false;
    bool highContrast = false;
    bool opaque = false;

    static HVWordmarkAppearance of(const platform::ViewEnvironment& environment)
    {
        return { environment.colorScheme == platform::ColorScheme::dark, environment.increaseContrast, environment.reduceTransparency };
    }

    // `overrides` with this look forced in place of the inherited one.
    platform::EnvironmentOverrides forcedIn(platform::EnvironmentOverrides overrides) const
    {
        overrides.colorScheme = dark ? platform::ColorScheme::dark : platform::ColorScheme::light;
        overrides.increaseContrast = highContrast;
        overrides.reduceTransparency = opaque;
        return overrides;
    }

    friend bool operator==(const HVWordmarkAppearance&, const HVWordmarkAppearance&) = default;
};

} // namespace hv
