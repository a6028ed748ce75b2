/*
 * Puts a desktop's appearance, contrast and language into the environment variables that stand for
 * them, and lists the states to test. The constructor first clears the overrides, then applies its
 * state; a later change applies another and announces it.
 */
#include "tests/Panels/DesktopState.h"

#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"

namespace hv::panels::test {

std::string DesktopState::name() const
{
    return std::string(scheme == platform::ColorScheme::dark ? "dark" : "light") + (increaseContrast ? "-contrast" : "")
        + (rightToLeft ? "-rtl" : "-ltr");
}

const std::vector<DesktopState>& allDesktopStates()
{
    static const std::vector<DesktopState> states = [] {
        std::vector<DesktopState> all;
        // Direction is the outermost loop and contrast the innermost: light-ltr,
        // light-contrast-ltr, dark-ltr, dark-contrast-ltr, then the same with rtl.
        for (const bool rightToLeft : { false, true }) {
            for (const auto scheme : { platform::ColorScheme::light, platform::ColorScheme::dark }) {
                for (const bool contrast : { false, true })
                    all.push_back({ scheme, contrast, rightToLeft });
            }
        }
        return all;
    }();
    return states;
}

DesktopScope::DesktopScope(const DesktopState& state)
    : m_state(state)
{
    // The desktop's values, not a test's: an override would hide them.
    platform::AccessibilityDisplayOptions::resetOverrides();
    platform::Locale::setPreferredLanguagesOverride(std::nullopt);
    apply(state);
}

// The ScopedEnvironment members put the variables back as they are destroyed.
DesktopScope::~DesktopScope() = default;

void DesktopScope::change(const DesktopState& state)
{
    // The settings must be in place before the post, so that an observer reading them in answer
    // finds the new ones.
    apply(state);
    platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
}

void DesktopScope::apply(const DesktopState& state)
{
    m_state = state;
    m_scheme.set(state.scheme == platform::ColorScheme::dark ? "dark" : "light");
    // Contrast off is written as "0", so nothing of an earlier state remains.
    m_contrast.set(state.increaseContrast ? "1" : "0");
    m_language.set(state.language());
}

} // namespace hv::panels::test
