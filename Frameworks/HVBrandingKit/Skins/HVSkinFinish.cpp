/*
 * Names the finishes through one table and answers the finish predicates by arithmetic on the
 * enumerator's value, so these rest on the order in which both enums are declared.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinFinish.h"

#include "Frameworks/HVBrandingKit/Skins/HVSkinCaseNames.h"

namespace hv {

namespace {

constexpr HVSkinCaseNames<HVSkinFinish, 8> caseNames { { "blackChrome", "silverChrome", "rainbowDark", "rainbowLight", "auroraRainbowDark", "auroraRainbowLight", "brushedMetalDark", "brushedMetalLight" } };

} // namespace

const std::array<HVSkinFinish, 8>& HVSkinFinishCases::allCases()
{
    static constexpr auto cases = caseNames.allCases();
    return cases;
}

std::optional<HVSkinFinish> HVSkinFinishCases::fromRawValue(std::string_view text)
{
    return caseNames.find(text);
}

std::string rawValue(HVSkinFinish value)
{
    return caseNames.name(value);
}

// The finishes come in (dark, light) pairs in family order.
HVSkinFamily family(HVSkinFinish finish)
{
    // Halving drops the dark or light half: auroraRainbowLight is 5, and 5 / 2 gives 2,
    // auroraRainbow. Reordering either enum would break this cast.
    return static_cast<HVSkinFamily>(static_cast<int>(finish) / 2);
}

bool isLight(HVSkinFinish finish)
{
    // The light finish of a pair holds the odd value: silverChrome is 1, brushedMetalDark is 6.
    return static_cast<int>(finish) % 2 == 1;
}

bool isRainbow(HVSkinFinish finish)
{
    const auto owner = family(finish);
    return owner == HVSkinFamily::rainbow || owner == HVSkinFamily::auroraRainbow;
}

bool isAnimated(HVSkinFinish finish)
{
    return family(finish) == HVSkinFamily::auroraRainbow;
}

bool isBrushedMetal(HVSkinFinish finish)
{
    return family(finish) == HVSkinFamily::brushedMetal;
}

} // namespace hv
