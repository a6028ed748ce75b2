#pragma once

#include "Platform/UI/ViewEnvironment.h"

namespace hv {

// What the velvet views read from the environment they live in: the
// display's pixels per point, whether the colour scheme asks for more
// contrast, and whether the person asks to reduce motion.
struct HVVelvetEnvironment {
    double displayScale = 1;
    bool increasedContrast = false;
    bool reduceMotion = false;

    static HVVelvetEnvironment of(const platform::ViewEnvironment& environment)
    {
        return { environment.displayScale, environment.increaseContrast, environment.reduceMotion };
    }
    // The same values as overrides, for a velvet drawn outside any window.
    platform::EnvironmentOverrides overrides() const
    {
        return { .increaseContrast = increasedContrast, .reduceMotion = reduceMotion, .displayScale = displayScale };
    }

    friend bool operator==(const HVVelvetEnvironment&, const HVVelvetEnvironment&) = default;
};

} // namespace hv
