#pragma once

#include "tests/Panels/DesktopState.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hv::panels::test {

// The panels in which a check fails today, and in which desktop states
// (by name). A test holds one table per check and compares what it finds
// with it both ways: a fault not in the table fails the test, and so does
// an entry that no longer fails, until a person takes it out.
struct KnownFault {
    const char* panel;
    std::vector<const char*> states;
};

class KnownFaults {
public:
    explicit KnownFaults(std::vector<KnownFault> faults)
        : m_faults(std::move(faults))
    {
    }

    bool contains(const std::string& panel, const std::string& state) const;

    // Compares, for `panel` in each of `states`, what `findings` says is
    // wrong (nothing when the check passes) with the table, and adds a test
    // failure for every difference. `check` names the check in the messages.
    void expectFor(const std::string& panel, const std::vector<DesktopState>& states, const std::string& check,
        const std::function<std::optional<std::string>(const DesktopState&)>& findings) const;
    // Every entry names a panel of the catalogue and one of `states`.
    void expectNamesOnly(const std::vector<DesktopState>& states) const;

private:
    std::vector<KnownFault> m_faults;
};

} // namespace hv::panels::test
