#pragma once

#include "tests/Platform/ScopedEnvironment.h"

#include "Platform/UI/ColorScheme.h"

#include <string>
#include <vector>

namespace hv::panels::test {

// How a person's desktop can be set: its appearance, increased contrast,
// and whether the person's language reads right to left.
struct DesktopState {
    platform::ColorScheme scheme = platform::ColorScheme::light;
    bool increaseContrast = false;
    bool rightToLeft = false;

    // "light-ltr", "dark-contrast-rtl": the state in reports and file names.
    std::string name() const;
    // The language the person reads: Arabic or English.
    const char* language() const { return rightToLeft ? "ar" : "en"; }
    // The same desktop read left to right.
    DesktopState leftToRight() const { return { scheme, increaseContrast, false }; }

    friend bool operator==(const DesktopState&, const DesktopState&) = default;
};

// Light and dark, each with increased contrast off and on, left to right
// and right to left: eight states, left to right ones first.
const std::vector<DesktopState>& allDesktopStates();

// The desktop set to a state for the life of the object, where the platform
// reads a person's settings: the environment's colour scheme, increased
// contrast and preferred language (HV_COLOR_SCHEME, HV_INCREASE_CONTRAST,
// LANGUAGE), with the test overrides of those settings cleared. What was
// there before comes back when it goes away. [main thread]
class DesktopScope {
public:
    explicit DesktopScope(const DesktopState& state);
    ~DesktopScope();
    DesktopScope(const DesktopScope&) = delete;
    DesktopScope& operator=(const DesktopScope&) = delete;

    const DesktopState& state() const { return m_state; }
    // The desktop changes while panels are open: the new settings, then the
    // notification the desktop's settings post when they change.
    void change(const DesktopState& state);

private:
    void apply(const DesktopState& state);

    DesktopState m_state;
    ScopedEnvironment m_scheme { "HV_COLOR_SCHEME", std::nullopt };
    ScopedEnvironment m_contrast { "HV_INCREASE_CONTRAST", std::nullopt };
    ScopedEnvironment m_language { "LANGUAGE", std::nullopt };
};

} // namespace hv::panels::test
