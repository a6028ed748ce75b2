/*
 * Builds the panel's look by passing each number through a filter in the constructor's initializer
 * list, before it reaches its member. The standard numbers serve twice: they replace non-finite
 * arguments, and they are the arguments of the shared standard configuration. That configuration
 * goes through the same constructor, so a standard number must lie inside its range or it would be
 * clamped like any other. Flags and artwork sources are stored as given.
 */
#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanelConfiguration.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// The standard look. The odd values are exact to the last digit on purpose:
// they are the tuned values, not rounded ones.
namespace standardValue {
constexpr double artworkScale = 2.155299136513158;
constexpr double artworkTransparency = 0.6032929002192983;
constexpr platform::Size artworkOffset { 3, 199 };
constexpr double productWordmarkScale = 1.327508223684211;
constexpr double brandWordmarkScale = 1.095908717105263;
constexpr double waterOpacity = 0.45;
constexpr double controlsShade = 0.3;
constexpr double auroraCycleSeconds = 7;
// One percentage stands in for both the dark and the light aurora.
constexpr double auroraColorPercent = 49.68376706484641;
} // namespace standardValue

// A closed interval; lower must not exceed upper, or the clamping order would decide the result.
struct Range {
    double lower;
    double upper;
};

constexpr Range scaleRange { 0.25, 4 };
constexpr Range unitRange { 0, 1 };
constexpr Range wordmarkScaleRange { 0.25, 2.5 };
// Shared by the water opacity and the controls shade, so neither can reach 1.
constexpr Range opacityRange { 0, 0.8 };
constexpr Range auroraCycleRange { 3, 37 };
constexpr Range percentRange { 0, 100 };

// Raised to the lower bound first, then lowered to the upper one.
double safe(double value, Range range, double standard)
{
    // This test must come before the clamp: std::max and std::min would hand a NaN straight
    // through, and an infinity would become a bound instead of the standard value.
    if (!std::isfinite(value))
        return standard;
    // With scaleRange, 10 becomes 4 and 0.1 becomes 0.25.
    return std::min(std::max(value, range.lower), range.upper);
}

// Used per axis for the artwork offset: an infinite width with a height of 50 gives { 3, 50 }, and
// a height of 5000 stays.
double finiteOr(double value, double standard)
{
    return std::isfinite(value) ? value : standard;
}

} // namespace

HVBrandedPanelConfiguration::HVBrandedPanelConfiguration(
    double artworkScale, double artworkTransparency, platform::Size artworkOffset, double productWordmarkScale,
    double brandWordmarkScale, double waterOpacity, double controlsShade, bool waterEnabled, bool enhancesLightGlass,
    double auroraCycleSeconds, double darkAuroraColorPercent, double lightAuroraColorPercent, bool auroraAnimated,
    std::optional<HVBrandingImageSource> lightArtwork, std::optional<HVBrandingImageSource> darkArtwork,
    bool invertLightArtwork)
    : m_artworkScale(safe(artworkScale, scaleRange, standardValue::artworkScale))
    , m_artworkTransparency(safe(artworkTransparency, unitRange, standardValue::artworkTransparency))
    , m_artworkOffset { finiteOr(artworkOffset.width, standardValue::artworkOffset.width),
                        finiteOr(artworkOffset.height, standardValue::artworkOffset.height) }
    , m_productWordmarkScale(safe(productWordmarkScale, wordmarkScaleRange, standardValue::productWordmarkScale))
    , m_brandWordmarkScale(safe(brandWordmarkScale, wordmarkScaleRange, standardValue::brandWordmarkScale))
    , m_waterOpacity(safe(waterOpacity, opacityRange, standardValue::waterOpacity))
    , m_controlsShade(safe(controlsShade, opacityRange, standardValue::controlsShade))
    , m_waterEnabled(waterEnabled)
    , m_enhancesLightGlass(enhancesLightGlass)
    , m_auroraCycleSeconds(safe(auroraCycleSeconds, auroraCycleRange, standardValue::auroraCycleSeconds))
    , m_darkAuroraColorPercent(safe(darkAuroraColorPercent, percentRange, standardValue::auroraColorPercent))
    , m_lightAuroraColorPercent(safe(lightAuroraColorPercent, percentRange, standardValue::auroraColorPercent))
    , m_auroraAnimated(auroraAnimated)
    , m_lightArtwork(std::move(lightArtwork))
    , m_darkArtwork(std::move(darkArtwork))
    , m_invertLightArtwork(invertLightArtwork)
{
}

HVBrandedPanelConfiguration HVBrandedPanelConfiguration::standard()
{
    // C++ builds a local static once even when first calls race, so no lock is needed here.
    static const HVBrandedPanelConfiguration configuration(
        standardValue::artworkScale, standardValue::artworkTransparency, standardValue::artworkOffset,
        standardValue::productWordmarkScale, standardValue::brandWordmarkScale, standardValue::waterOpacity,
        standardValue::controlsShade, true, true, standardValue::auroraCycleSeconds,
        standardValue::auroraColorPercent, standardValue::auroraColorPercent, true,
        HVBrandingImageSource::orrelanBlackInk2026(), HVBrandingImageSource::orrelanWhiteInk2026(), false);
    return configuration;
}

} // namespace hv
