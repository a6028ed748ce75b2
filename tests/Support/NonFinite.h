#pragma once

// The values tests feed where a finite number belongs.

#include <limits>

namespace hv::test {

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();
// The same under names that keep clear of the C library's nan().
inline constexpr double notANumber = nan;
inline constexpr double infinity = inf;
inline constexpr float nanFloat = std::numeric_limits<float>::quiet_NaN();
inline constexpr float infFloat = std::numeric_limits<float>::infinity();

} // namespace hv::test
