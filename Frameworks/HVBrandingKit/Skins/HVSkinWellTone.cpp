/*
 * Turns well tones into their texts and back through one compile-time table, so the case list, the
 * lookup and the naming share a single source.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinWellTone.h"

#include "Frameworks/HVBrandingKit/Skins/HVSkinCaseNames.h"

namespace hv {

namespace {

// The names follow the order in which the enum declares its cases.
constexpr HVSkinCaseNames<HVSkinWellTone, 2> caseNames { { "deep", "softLight" } };

} // namespace

const std::array<HVSkinWellTone, 2>& HVSkinWellToneCases::allCases()
{
    static constexpr auto cases = caseNames.allCases();
    return cases;
}

std::optional<HVSkinWellTone> HVSkinWellToneCases::fromRawValue(std::string_view text)
{
    return caseNames.find(text);
}

std::string rawValue(HVSkinWellTone value)
{
    return caseNames.name(value);
}

} // namespace hv
