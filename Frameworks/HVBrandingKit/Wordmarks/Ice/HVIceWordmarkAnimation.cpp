/*
 * Keeps the ten styles in one fixed list and builds the random choice and the lookup by name on
 * it, while two switches give each style its name and its title. The lookup compares against the
 * same names that are written out, so a name read back gives the style it came from. Nothing here
 * changes after the list is first built.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Ice/HVIceWordmarkAnimation.h"

namespace hv {

const std::array<HVIceWordmarkAnimation, 10>& HVIceWordmarkAnimationCases::allCases()
{
    // Built on the first call and kept until the process ends, so the reference handed out stays
    // valid. A style added to the enum must be added here too, or it is neither chosen nor found
    // by name.
    static const std::array<HVIceWordmarkAnimation, 10> cases {
        HVIceWordmarkAnimation::dropBounce, HVIceWordmarkAnimation::growShrink, HVIceWordmarkAnimation::tumble,
        HVIceWordmarkAnimation::softFocus, HVIceWordmarkAnimation::ribbon, HVIceWordmarkAnimation::orbit,
        HVIceWordmarkAnimation::hinge, HVIceWordmarkAnimation::opposingGlide, HVIceWordmarkAnimation::wave,
        HVIceWordmarkAnimation::frost,
    };
    return cases;
}

HVIceWordmarkAnimation HVIceWordmarkAnimationCases::choose(platform::RandomNumberGenerator& generator)
{
    const auto& cases = allCases();
    return cases[platform::randomBelow(generator, cases.size())];
}

std::optional<HVIceWordmarkAnimation> HVIceWordmarkAnimationCases::fromRawValue(std::string_view text)
{
    // The match is exact, letter case included: "wave" is found, "Wave" and the empty text are
    // not.
    for (auto animation : allCases())
        if (rawValue(animation) == text)
            return animation;
    return std::nullopt;
}

bool HVIceWordmarkAnimationCases::movesLettersApart(HVIceWordmarkAnimation animation)
{
    // These are the styles whose pose depends on the letter index; the others give every letter
    // the same pose, so this must change together with the pose code.
    return animation == HVIceWordmarkAnimation::tumble || animation == HVIceWordmarkAnimation::opposingGlide
        || animation == HVIceWordmarkAnimation::wave;
}

std::string title(HVIceWordmarkAnimation animation)
{
    switch (animation) {
    case HVIceWordmarkAnimation::dropBounce: return "Drop, bounce & fall";
    case HVIceWordmarkAnimation::growShrink: return "Grow & shrink";
    case HVIceWordmarkAnimation::tumble: return "Tumbling letters";
    case HVIceWordmarkAnimation::softFocus: return "Soft focus";
    case HVIceWordmarkAnimation::ribbon: return "Ribbon unfold";
    case HVIceWordmarkAnimation::orbit: return "Orbit & settle";
    case HVIceWordmarkAnimation::hinge: return "Hinged reveal";
    case HVIceWordmarkAnimation::opposingGlide: return "Opposing glide";
    case HVIceWordmarkAnimation::wave: return "Wave settle";
    case HVIceWordmarkAnimation::frost: return "Frost reveal";
    }
    // Reached just for a value outside the enum. With no default label, a compiler can still warn
    // when a new style lacks its case.
    return "Drop, bounce & fall";
}

std::string rawValue(HVIceWordmarkAnimation animation)
{
    switch (animation) {
    case HVIceWordmarkAnimation::dropBounce: return "dropBounce";
    case HVIceWordmarkAnimation::growShrink: return "growShrink";
    case HVIceWordmarkAnimation::tumble: return "tumble";
    case HVIceWordmarkAnimation::softFocus: return "softFocus";
    case HVIceWordmarkAnimation::ribbon: return "ribbon";
    case HVIceWordmarkAnimation::orbit: return "orbit";
    case HVIceWordmarkAnimation::hinge: return "hinge";
    case HVIceWordmarkAnimation::opposingGlide: return "opposingGlide";
    case HVIceWordmarkAnimation::wave: return "wave";
    case HVIceWordmarkAnimation::frost: return "frost";
    }
    // A value outside the enum is written as the first style and reads back as that style.
    return "dropBounce";
}

} // namespace hv
