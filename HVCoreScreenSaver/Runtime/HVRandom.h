#pragma once

#include "Platform/Foundation/Export.h"

#include <cstdint>

namespace hv {

// The seeded generator every effect draws from (SplitMix64). Its sequence is
// fixed by the seed in every build, so any frame can be drawn again. Copying
// the record copies the generator. Each draw advances the state by exactly
// one step; effects depend on the number and order of their draws.
struct HV_EXPORT HVRandom {
    std::uint64_t state = 0;

    // The seed becomes the state unchanged.
    explicit HVRandom(std::uint64_t seed) : state(seed) {}

    std::uint64_t next();
    // SplitMix64's output function alone: effects that mix a seed with cycle
    // or step numbers draw from it without keeping a generator.
    static std::uint64_t mix(std::uint64_t z);
    // [0, 1) from the top 53 bits of one step.
    double unit();
    // 0 ..< max(n, 1); the plain modulo (and its slight bias) is part of the sequence.
    std::uint64_t integer(std::int64_t n);
    // a + unit() * (b - a); b below a gives a value in (b, a].
    double between(double a, double b);
};

} // namespace hv
