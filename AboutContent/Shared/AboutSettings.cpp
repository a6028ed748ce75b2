/*
 * Turns an about folder, or a bare catalogue name, into the settings its Settings tab may show.
 * The folder's descriptor is read and decoded, its name is checked against the catalogue, and that
 * name then selects a list of controls. A failure on the way ends as nothing or as an empty list,
 * so the caller learns no reason.
 */
#include "AboutContent/Shared/AboutSettings.h"

#include "AboutContent/Shared/AboutDocument.h"
#include "AboutContent/Shared/CatalogueOnlyControls.h"
#include "AboutContent/Shared/OwnPanelControls.h"
#include "HVCoreScreenSaver/About/HVEffectControlLists.h"
#include "Platform/Foundation/BoundedFileRead.h"

#include <filesystem>

namespace hv {

std::optional<AboutDescriptor> AboutSettings::readDescriptor(const std::string& aboutDirectory)
{
    const auto data = platform::readFileBounded((std::filesystem::path(aboutDirectory) / "About.json").string(), descriptorByteLimit);
    if (!data)
        return std::nullopt;
    return AboutDescriptor::decode(*data);
}

std::optional<std::string> AboutSettings::saver(const std::string& aboutDirectory)
{
    const auto descriptor = readDescriptor(aboutDirectory);
    return descriptor ? saver(*descriptor) : std::nullopt;
}

std::optional<std::string> AboutSettings::saver(const AboutDescriptor& descriptor)
{
    // The catalogue has no separate name check: an empty list is what marks a name as unknown.
    if (descriptor.schema != 1 || controls(descriptor.saver).empty())
        return std::nullopt;
    return descriptor.saver;
}

std::vector<HVControl> AboutSettings::controls(std::string_view saver)
{
    // The lists the configured effects do not supply: the six catalogue-only
    // ones and those of the effects with their own option panels.
    using List = std::vector<HVControl> (*)();
    // The lambdas copy: their functions return a reference to a shared list, which does not fit
    // this by-value pointer type.
    static constexpr std::pair<std::string_view, List> lists[] {
        { "Beamfan", beamfanAboutControls },
        { "Blazegrid", [] { return blazegridControls(); } },
        { "Cellfall", cellfallAboutControls },
        { "Glyphrain", [] { return glyphrainControls(); } },
        { "Sayscroll", [] { return sayscrollControls(); } },
        { "Seedgrid", [] { return seedgridControls(); } },
        { "Shapeburst", [] { return shapeburstControls(); } },
        { "Staticsnow", [] { return staticsnowControls(); } },
        { "Tilesplit", tilesplitAboutControls },
    };
    // This table is searched first, so it wins over the effect lists for a name found in both.
    for (const auto& [name, list] : lists) {
        if (saver == name)
            return list();
    }
    if (const auto* list = HVEffectControlLists::controls(saver))
        return *list;
    return {};
}

std::set<std::string> AboutSettings::ids(std::string_view saver)
{
    // A set, so a key that occurred twice in a list would count once.
    std::set<std::string> keys;
    for (const HVControl& control : controls(saver))
        keys.insert(control.key);
    return keys;
}

} // namespace hv
