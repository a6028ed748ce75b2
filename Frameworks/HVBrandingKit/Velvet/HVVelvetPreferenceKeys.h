#pragma once

#include <string>

namespace hv {

// The two keys of the host's defaults that keep its velvet choice: the
// selection (a material's raw value or "random") and the material in force,
// which the next launch's random draw avoids.
struct HVVelvetPreferenceKeys {
    std::string selection;
    std::string lastFinish;

    HVVelvetPreferenceKeys(std::string selection, std::string lastFinish)
        : selection(std::move(selection))
        , lastFinish(std::move(lastFinish))
    {
    }
};

} // namespace hv
