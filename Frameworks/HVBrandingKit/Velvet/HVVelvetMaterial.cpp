/*
 * Turns the velvet materials into text and back, and sorts each one into a glass finish or a
 * backdrop. The raw names carry all of it: reading text searches the case lists for a matching
 * name, and the sorting hands a material's name to the finish or backdrop lookup. A renamed case
 * therefore changes what stored text means as well as how the material is sorted.
 */
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetMaterial.h"

namespace hv {

namespace {

// Finds the case whose raw value is `text` among `cases`.
template<typename Case, std::size_t N>
std::optional<Case> caseNamed(const std::array<Case, N>& cases, std::string_view text)
{
    // Asking rawValue for each name keeps the spellings in one place, so reading and writing
    // cannot drift apart.
    for (const Case c : cases) {
        if (rawValue(c) == text)
            return c;
    }
    return std::nullopt;
}

} // namespace

const std::array<HVVelvetBackdropMaterial, 3>& HVVelvetBackdropMaterialCases::allCases()
{
    static const std::array<HVVelvetBackdropMaterial, 3> cases {
        HVVelvetBackdropMaterial::black,
        HVVelvetBackdropMaterial::rainbowFlag,
        HVVelvetBackdropMaterial::rainbowWave,
    };
    return cases;
}

std::optional<HVVelvetBackdropMaterial> HVVelvetBackdropMaterialCases::fromRawValue(std::string_view text)
{
    return caseNamed(allCases(), text);
}

std::string rawValue(HVVelvetBackdropMaterial material)
{
    switch (material) {
    case HVVelvetBackdropMaterial::black: return "black";
    case HVVelvetBackdropMaterial::rainbowFlag: return "rainbowFlag";
    case HVVelvetBackdropMaterial::rainbowWave: return "rainbowWave";
    }
    // Reached by a value outside the enumerators, since the switch returns for each named case.
    return "black";
}

const std::array<HVVelvetMaterial, 11>& HVVelvetMaterialCases::allCases()
{
    // A new material must be added here too, or its name cannot be read back from text. The
    // settings picker lists the materials in this order.
    static const std::array<HVVelvetMaterial, 11> cases {
        HVVelvetMaterial::red,
        HVVelvetMaterial::orange,
        HVVelvetMaterial::yellow,
        HVVelvetMaterial::green,
        HVVelvetMaterial::blue,
        HVVelvetMaterial::indigo,
        HVVelvetMaterial::violet,
        HVVelvetMaterial::ice,
        HVVelvetMaterial::black,
        HVVelvetMaterial::rainbowFlag,
        HVVelvetMaterial::rainbowWave,
    };
    return cases;
}

std::optional<HVVelvetMaterial> HVVelvetMaterialCases::fromRawValue(std::string_view text)
{
    return caseNamed(allCases(), text);
}

platform::ErrorOr<HVVelvetMaterial> HVVelvetMaterialCases::decode(std::string_view stored)
{
    if (auto material = fromRawValue(stored))
        return *material;
    // The rejected text goes into the message, so an unknown stored name can be told from the
    // error alone.
    return platform::Error { "HVVelvetMaterial", 1, "No velvet material is named \"" + std::string(stored) + "\"." };
}

std::string rawValue(HVVelvetMaterial material)
{
    switch (material) {
    case HVVelvetMaterial::red: return "red";
    case HVVelvetMaterial::orange: return "orange";
    case HVVelvetMaterial::yellow: return "yellow";
    case HVVelvetMaterial::green: return "green";
    case HVVelvetMaterial::blue: return "blue";
    case HVVelvetMaterial::indigo: return "indigo";
    case HVVelvetMaterial::violet: return "violet";
    case HVVelvetMaterial::ice: return "ice";
    case HVVelvetMaterial::black: return "black";
    case HVVelvetMaterial::rainbowFlag: return "rainbowFlag";
    case HVVelvetMaterial::rainbowWave: return "rainbowWave";
    }
    return "red";
}

// Both are looked up by name, so the colour materials and the glass finishes
// must keep the same names.
std::optional<HVRainbowGlassFinish> colorFinish(HVVelvetMaterial material)
{
    // Red passes through "red" to the finish of that name, while "rainbowWave" names no finish and
    // gives none.
    return HVRainbowGlassFinishCases::fromRawValue(rawValue(material));
}

std::optional<HVVelvetBackdropMaterial> backdrop(HVVelvetMaterial material)
{
    return HVVelvetBackdropMaterialCases::fromRawValue(rawValue(material));
}

std::string displayNameKey(HVVelvetMaterial material)
{
    switch (material) {
    case HVVelvetMaterial::black: return "Black Velvet";
    case HVVelvetMaterial::rainbowFlag: return "Rainbow Flag Velvet";
    case HVVelvetMaterial::rainbowWave: return "Rainbow Wave Velvet";
    default: break;
    }
    // The colour names serve as keys once their first letter is raised: for "red", 'r' - 'a' + 'A'
    // is 'R', giving "Red". This arithmetic needs a name that is not empty and starts with a
    // lower-case ASCII letter, so a new colour must keep to that.
    std::string key = rawValue(material);
    key[0] = char(key[0] - 'a' + 'A');
    return key;
}

} // namespace hv
