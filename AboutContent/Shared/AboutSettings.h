#pragma once

#include "AboutContent/Shared/AboutDocument.h"
#include "AboutContent/Shared/HVControl.h"
#include "Platform/Foundation/Export.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

class AboutStrings;

// The settings catalogue of the about sheet's Settings tab: the settings lists
// compiled into the core, by catalogue name. It never loads an effect bundle
// and never reads stored values. [main thread]
struct HV_EXPORT AboutSettings {
    AboutSettings() = delete;

    // `About.json` larger than this is refused unread.
    static constexpr std::size_t descriptorByteLimit = 65535;

    // The catalogue name a saver's about folder gives in its `About.json`:
    // at most 65,535 bytes, decodable, schema 1 and a name the catalogue
    // knows. Nothing otherwise.
    static std::optional<std::string> saver(const std::string& aboutDirectory);
    // The same for a descriptor already read (through readDescriptor).
    static std::optional<std::string> saver(const AboutDescriptor& descriptor);
    // `About.json` of an about folder, read once through the non-blocking
    // bounded read and decoded; nothing when missing, not a regular file,
    // larger than descriptorByteLimit or not a descriptor.
    static std::optional<AboutDescriptor> readDescriptor(const std::string& aboutDirectory);
    // The settings list of a catalogue name (exact, case-sensitive); empty
    // for any other name.
    static std::vector<HVControl> controls(std::string_view saver);
    // The keys of controls(saver): the only setting ids a Settings document may place.
    static std::set<std::string> ids(std::string_view saver);
    // The Settings-tab line of one setting: its title from the saver's
    // `Saver.strings` (English, then the sheet's language over it), else the
    // English title; and its range, choices or text with the default, in the
    // sheet's language. Nothing when the saver's list has no such key.
    // `resources` is the folder that holds the saver's `<language>.lproj`.
    static std::optional<AboutSetting> fact(std::string_view id, std::string_view saver, const std::string& resources,
        const AboutStrings& strings);
};

} // namespace hv
