#pragma once

namespace hv {

// The motion permission a host hands to every animated branding view.
// `forceStatic` pins every consumer to its still rendering whatever the other
// two say; consumers compare records to decide whether to reconfigure.
struct HVSkinMotion {
    bool enabled;        // the host wants its branding surfaces animated
    bool hostIsEligible; // the host currently lets animation frames advance
    bool forceStatic;

    // All three, no defaults.
    constexpr HVSkinMotion(bool enabled, bool hostIsEligible, bool forceStatic)
        : enabled(enabled)
        , hostIsEligible(hostIsEligible)
        , forceStatic(forceStatic)
    {
    }

    // The rule every consumer starts from (each adds gates of its own): it
    // animates only when enabled, eligible, not forced still and with no
    // reduce-motion accommodation in force.
    constexpr bool allowsAnimation(bool reduceMotion) const
    {
        return enabled && hostIsEligible && !forceStatic && !reduceMotion;
    }

    friend constexpr bool operator==(const HVSkinMotion&, const HVSkinMotion&) = default;
};

} // namespace hv
