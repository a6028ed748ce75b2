/*
 * Drops unwanted destinations from a share list by title. The fixed service names are turned into
 * titles through the registry, and a proposed service bearing one of those titles is left out.
 */
#include "HVCoreScreenSaver/Sharing/HVMarketingSharePolicy.h"

#include "Platform/Foundation/TextUtilities.h"

#include <set>

namespace hv {

const std::vector<std::string>& HVMarketingSharePolicy::excludedNames()
{
    static const std::vector<std::string> names {
        "com.apple.share.System.add-to-safari-reading-list", // NSSharingServiceNameAddToSafariReadingList
        "com.apple.share.System.add-to-iphoto",              // NSSharingServiceNameAddToIPhoto
        "com.apple.share.System.add-to-aperture",            // NSSharingServiceNameAddToAperture
        "com.apple.share.System.set-desktop-image",          // NSSharingServiceNameUseAsDesktopPicture
        "com.apple.news.openinnews",
        "com.apple.Notes.SharingExtension",
        "com.apple.reminders.sharingextension",
        "com.apple.freeform.sharingextension",
        "com.apple.journal.JournalShareExtension",
        "com.apple.share.System.set-account-picture",
        "com.apple.share.System.set-buddy-picture",
    };
    return names;
}

HVMarketingSharePolicy::Services HVMarketingSharePolicy::filter(const Services& proposed, const platform::SharingServiceRegistry& registry)
{
    // Titles compare as texts do on the platform: canonically equivalent
    // spellings are equal.
    std::set<std::string> excludedTitles;
    // The names are resolved before the proposed list is walked, so each proposed service then
    // costs one set lookup.
    for (const std::string& name : excludedNames()) {
        if (auto service = registry.serviceNamed(name))
            excludedTitles.insert(platform::normalizeNFC(service->title()));
    }
    Services kept;
    for (const auto& service : proposed) {
        // Both sides need the same normalization, or an é stored as one code point would miss an e
        // followed by a combining accent. Null entries are dropped too, so the result holds none.
        if (service && !excludedTitles.contains(platform::normalizeNFC(service->title())))
            kept.push_back(service);
    }
    return kept;
}

} // namespace hv
