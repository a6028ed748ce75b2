#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

// The raw values of an enumeration whose cases run 0, 1, 2... in declaration
// order, each raw value being the case name. Lookups are case-sensitive.
template<typename Enum, std::size_t N>
struct HVSkinCaseNames {
    std::array<std::string_view, N> names;

    constexpr std::array<Enum, N> allCases() const
    {
        std::array<Enum, N> cases {};
        for (std::size_t index = 0; index < N; ++index)
            cases[index] = static_cast<Enum>(index);
        return cases;
    }

    std::string name(Enum value) const
    {
        const auto index = static_cast<std::size_t>(value);
        return std::string(index < N ? names[index] : names[0]);
    }

    constexpr std::optional<Enum> find(std::string_view text) const
    {
        for (std::size_t index = 0; index < N; ++index)
            if (names[index] == text)
                return static_cast<Enum>(index);
        return std::nullopt;
    }
};

} // namespace hv
