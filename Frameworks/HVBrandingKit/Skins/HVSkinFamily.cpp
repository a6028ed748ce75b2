/*
 * Maps skin families to their text names and back, with one constexpr name table behind the
 * listing, the parsing and the naming.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinFamily.h"

#include "Frameworks/HVBrandingKit/Skins/HVSkinCaseNames.h"

namespace hv {

namespace {

// The names stand in the enum's declaration order, chrome first.
constexpr HVSkinCaseNames<HVSkinFamily, 4> caseNames { { "chrome", "rainbow", "auroraRainbow", "brushedMetal" } };

} // namespace

const std::array<HVSkinFamily, 4>& HVSkinFamilyCases::allCases()
{
    static constexpr auto cases = caseNames.allCases();
    return cases;
}

std::optional<HVSkinFamily> HVSkinFamilyCases::fromRawValue(std::string_view text)
{
    return caseNames.find(text);
}

std::string rawValue(HVSkinFamily value)
{
    return caseNames.name(value);
}

} // namespace hv
