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
};

} // namespace hv
