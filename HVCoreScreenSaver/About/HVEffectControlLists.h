#pragma once

#include "AboutContent/Shared/HVControl.h"
#include "Platform/Foundation/Export.h"

#include <string>
#include <string_view>
#include <vector>

namespace hv {

// The core's own copies of the configured effects' settings lists, for the
// about sheet: each effect's configuration source is compiled into the core
// as well as into the effect's image, so both copies come from one source.
// The lists are built on first use and never change. [any thread]
struct HV_EXPORT HVEffectControlLists {
    HVEffectControlLists() = delete;

    struct Entry {
        const char* effect;
        const std::vector<HVControl>& (*controls)();
    };

    // The settings list of the effect named like its folder ("Starfold"); null when unknown.
    static const std::vector<HVControl>* controls(std::string_view effect);
    // Every effect the core has a list for, in build order.
    static std::vector<std::string> effects();
};

} // namespace hv

// Exports an effect image's own settings list as the C function
// hvEffectControls<Effect>, so that tools and tests can compare it with the
// core's copy. Used once, in the effect's view source: that source belongs to
// the effect image alone.
#define HV_EXPORT_EFFECT_CONTROLS(Effect, list)                                              \
    extern "C" HV_EXPORT const std::vector<hv::HVControl>* hvEffectControls##Effect()        \
    {                                                                                        \
        return &list();                                                                      \
    }
