/*
 * Holds the built-in colour ramps and turns a ramp's stops into evenly spaced colours. Sampling
 * first normalizes a copy of the stops, so the stored ones stay as given, and then walks the
 * segments between neighbouring stops once from left to right. Normalization falls back to the
 * classic purple ramp when no usable stop is left, so sampling has stops to work with even for an
 * empty ramp.
 */
#include "Frameworks/HVBrandingKit/Water/HVWaterColorRamp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace hv {

namespace {

void sortByLocation(std::vector<HVWaterColorStop>& stops)
{
    // Stability matters: stops at the same location keep their given order, which later decides
    // which of them wins the merge.
    std::ranges::stable_sort(stops, [](const HVWaterColorStop& a, const HVWaterColorStop& b) { return a.location < b.location; });
}

HVWaterColorRamp opaqueRamp(std::initializer_list<std::array<float, 4>> rows)
{
    std::vector<HVWaterColorStop> stops;
    for (const auto& row : rows)
        stops.push_back({ row[0], { row[1], row[2], row[3], 1 } });
    return HVWaterColorRamp(std::move(stops));
}

bool finite(const HVWaterColorStop& stop)
{
    return std::isfinite(stop.location) && std::isfinite(stop.color.red) && std::isfinite(stop.color.green)
        && std::isfinite(stop.color.blue) && std::isfinite(stop.color.alpha);
}

float unit(float value) { return std::clamp(value, 0.0f, 1.0f); }

} // namespace

HVWaterColorRamp::HVWaterColorRamp(std::vector<HVWaterColorStop> given)
    : stops(std::move(given))
{
    sortByLocation(stops);
}

const HVWaterColorRamp& HVWaterColorRamp::classicPurple()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const HVWaterColorRamp ramp = opaqueRamp({
        { 0, 0.42f, 0.36f, 0.78f },
        { 0.45f, 0.72f, 0.58f, 0.96f },
        { 0.75f, 0.96f, 0.78f, 1 },
        { 1, 1, 1, 1 },
    });
    return ramp;
}

const HVWaterColorRamp& HVWaterColorRamp::pebblerunPurple()
{
    static const HVWaterColorRamp ramp = opaqueRamp({
        { 0, 0.22f, 0.18f, 0.38f },
        { 0.38f, 0.47f, 0.36f, 0.75f },
        { 0.72f, 0.78f, 0.62f, 0.96f },
        { 1, 1, 0.94f, 1 },
    });
    return ramp;
}

const HVWaterColorRamp& HVWaterColorRamp::towerstackRainbow()
{
    static const HVWaterColorRamp ramp = opaqueRamp({
        { 0, 0.94f, 0.22f, 0.28f },
        { 0.2f, 0.98f, 0.64f, 0.18f },
        { 0.4f, 0.96f, 0.88f, 0.24f },
        { 0.6f, 0.18f, 0.72f, 0.38f },
        { 0.8f, 0.18f, 0.42f, 0.94f },
        { 1, 0.58f, 0.26f, 0.84f },
    });
    return ramp;
}

const HVWaterColorRamp& HVWaterColorRamp::vividRainbow()
{
    static const HVWaterColorRamp ramp = opaqueRamp({
        { 0, 1, 0, 0 },
        { 0.17f, 1, 0.5f, 0 },
        { 0.33f, 1, 1, 0 },
        { 0.5f, 0, 1, 0 },
        { 0.67f, 0, 0.5f, 1 },
        { 0.83f, 0, 0, 1 },
        { 1, 0.5f, 0, 0.5f },
    });
    return ramp;
}

const HVWaterColorRamp& HVWaterColorRamp::oilslickRainbow()
{
    static const HVWaterColorRamp ramp = opaqueRamp({
        { 0, 0.95f, 0.1f, 0.4f },
        { 0.2f, 0.95f, 0.6f, 0.1f },
        { 0.4f, 0.1f, 0.95f, 0.5f },
        { 0.6f, 0.1f, 0.8f, 0.95f },
        { 0.8f, 0.3f, 0.2f, 0.95f },
        { 1, 0.8f, 0.1f, 0.95f },
    });
    return ramp;
}

std::vector<HVWaterColorStop> HVWaterColorRamp::normalizedStopsForRendering() const
{
    std::vector<HVWaterColorStop> kept;
    for (const auto& stop : stops) {
        // Tested before clamping, because a clamp lets NaN through and would turn an infinite
        // value into a plausible 0 or 1. One bad channel drops the whole stop.
        if (!finite(stop))
            continue;
        kept.push_back({ unit(stop.location), { unit(stop.color.red), unit(stop.color.green), unit(stop.color.blue), unit(stop.color.alpha) } });
    }
    // Sorted again because the stops are a public member and may have changed since construction.
    sortByLocation(kept);
    std::vector<HVWaterColorStop> merged;
    for (const auto& stop : kept) {
        // Clamping can create ties: stops at -0.5 and 0 both land on 0, and the later one replaces
        // the earlier, which keeps locations strictly ascending.
        if (!merged.empty() && merged.back().location == stop.location)
            merged.back() = stop;
        else
            merged.push_back(stop);
    }
    // The recursion ends after one step, since the classic ramp has finite stops.
    if (merged.empty())
        return classicPurple().normalizedStopsForRendering();
    // The end colours are extended outward, so a single stop at 0.5 becomes three stops of one
    // colour at 0, 0.5 and 1.
    if (merged.front().location > 0)
        merged.insert(merged.begin(), { 0, merged.front().color });
    if (merged.back().location < 1)
        merged.push_back({ 1, merged.back().color });
    return merged;
}

std::vector<HVWaterColor> HVWaterColorRamp::sampledColors(long long entryCount) const
{
    const auto s = normalizedStopsForRendering();
    if (entryCount < 2)
        return { s.front().color };
    const std::size_t k = s.size();
    std::vector<HVWaterColor> colors;
    colors.reserve(std::size_t(entryCount));
    // The segment index is kept between entries: positions only rise, so it never has to move
    // back.
    std::size_t j = 1;
    const float last = float(entryCount - 1);
    for (long long i = 0; i < entryCount; ++i) {
        const float t = float(i) / last;
        // Stopping at the last stop keeps the index valid. A position exactly on a stop stays in
        // the segment that ends there.
        while (j < k - 1 && t > s[j].location)
            ++j;
        const auto& a = s[j - 1];
        const auto& b = s[j];
        const float d = b.location - a.location;
        // A nearly empty segment takes its left colour instead of dividing by a tiny width. For
        // classic purple with three entries, the middle one is at 0.5, between 0.45 and 0.75, so
        // the fraction is about 0.167 and red is about 0.76.
        const float f = d <= std::numeric_limits<float>::epsilon() ? 0.0f : std::clamp((t - a.location) / d, 0.0f, 1.0f);
        colors.push_back({ a.color.red + f * (b.color.red - a.color.red), a.color.green + f * (b.color.green - a.color.green),
            a.color.blue + f * (b.color.blue - a.color.blue), a.color.alpha + f * (b.color.alpha - a.color.alpha) });
    }
    return colors;
}

} // namespace hv
