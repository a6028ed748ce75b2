/*
 * Resolves stored identifiers to a family and an appearance, each with its own fallback, and
 * computes the finish from the two. The finish is found by arithmetic on enum values, so the order
 * of families and finishes must stay in step.
 */
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinSelection.h"

namespace hv {

namespace {

template<typename Cases, typename Enum>
Enum caseOr(std::optional<std::string_view> identifier, Enum fallback)
{
    if (!identifier)
        return fallback;
    return Cases::fromRawValue(*identifier).value_or(fallback);
}

} // namespace

HVSkinSelection::HVSkinSelection(std::optional<std::string_view> familyID,
    std::optional<std::string_view> appearanceID, HVSkinSelection fallback)
    : family(caseOr<HVSkinFamilyCases>(familyID, fallback.family))
    , appearance(caseOr<HVSkinAppearanceCases>(appearanceID, fallback.appearance))
{
}

HVSkinFinish HVSkinSelection::resolvedFinish(bool systemIsDark) const
{
    // An appearance other than dark or system ignores the desktop. The family with value 1 gives
    // finish 2 when dark and 3 when light.
    const bool dark = appearance == HVSkinAppearance::dark || (appearance == HVSkinAppearance::system && systemIsDark);
    // Finishes are (dark, light) pairs in family order.
    return static_cast<HVSkinFinish>(static_cast<int>(family) * 2 + (dark ? 0 : 1));
}

} // namespace hv
