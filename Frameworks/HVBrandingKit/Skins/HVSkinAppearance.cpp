/*
 * Maps the appearance cases to their names and back through one constant table, which listing,
 * parsing and naming all share.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinAppearance.h"

#include "Frameworks/HVBrandingKit/Skins/HVSkinCaseNames.h"

namespace hv {

namespace {

// The names must stand in the enum's declaration order, because lookups cast the index to a case.
constexpr HVSkinCaseNames<HVSkinAppearance, 3> caseNames { { "system", "light", "dark" } };

} // namespace

const std::array<HVSkinAppearance, 3>& HVSkinAppearanceCases::allCases()
{
    static constexpr auto cases = caseNames.allCases();
    return cases;
}

std::optional<HVSkinAppearance> HVSkinAppearanceCases::fromRawValue(std::string_view text)
{
    return caseNames.find(text);
}

std::string rawValue(HVSkinAppearance value)
{
    return caseNames.name(value);
}

} // namespace hv
