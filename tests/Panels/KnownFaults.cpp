/*
 * Holds a check's findings against a table of panels and state names, and reports each mismatch as
 * a test failure. Both comparisons go by text, so expectNamesOnly looks up every entry in the real
 * panels and states.
 */
#include "tests/Panels/KnownFaults.h"

#include "tests/Panels/PanelCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hv::panels::test {

namespace {

// One side is a std::string, so this compares the characters and not the pointers.
bool names(const KnownFault& fault, const std::string& state)
{
    return std::any_of(fault.states.begin(), fault.states.end(), [&](const char* named) { return named == state; });
}

} // namespace

bool KnownFaults::contains(const std::string& panel, const std::string& state) const
{
    // Several entries may name the same panel; their states add up.
    return std::any_of(m_faults.begin(), m_faults.end(), [&](const KnownFault& fault) { return fault.panel == panel && names(fault, state); });
}

void KnownFaults::expectFor(const std::string& panel, const std::vector<DesktopState>& states, const std::string& check,
    const std::function<std::optional<std::string>(const DesktopState&)>& findings) const
{
    for (const auto& state : states) {
        const auto found = findings(state);
        const bool known = contains(panel, state.name());
        // Found and known, or neither, passes silently. ADD_FAILURE does not end the loop, so one
        // run reports every state that differs.
        if (found && !known)
            ADD_FAILURE() << panel << ' ' << state.name() << " fails the " << check << " check:" << *found;
        if (!found && known)
            ADD_FAILURE() << panel << ' ' << state.name() << " passes the " << check << " check now: take it out of the known faults";
    }
}

// A misspelt entry matches nothing in contains, so expectFor alone would never report it as out of
// date.
void KnownFaults::expectNamesOnly(const std::vector<DesktopState>& states) const
{
    const auto& panels = allPanelCases();
    for (const auto& fault : m_faults) {
        EXPECT_TRUE(std::any_of(panels.begin(), panels.end(), [&](const PanelCase& c) { return c.name == fault.panel; })) << fault.panel;
        for (const char* state : fault.states) {
            EXPECT_TRUE(std::any_of(states.begin(), states.end(), [&](const DesktopState& s) { return s.name() == state; }))
                << fault.panel << ' ' << state;
        }
    }
}

} // namespace hv::panels::test
