/*
 * Picks one localization for the whole set of texts, then reads three keys from it. The user's
 * languages are matched only against localizations that have the table, so a preferred language
 * without one cannot win over one that has it. With no match, the entry bundle itself is asked.
 */
#include "SaverBootstrap/SaverEntry/FailsafeTexts.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Locale.h"
#include "SaverBootstrap/SaverEntry/EntryNames.h"

#include <filesystem>
#include <vector>

namespace hv::entry {

namespace {

// The localizations that hold a Failsafe table, in the bundle's order.
std::vector<std::string> candidates(const platform::Bundle& bundle)
{
    std::vector<std::string> found;
    if (bundle.resourcePath().empty())
        return found;
    std::error_code error;
    for (auto& localization : bundle.localizations()) {
        auto table = std::filesystem::path(bundle.resourcePath()) / (localization + ".lproj") / (std::string(names::failsafeTable) + ".strings");
        // The error code overload reports a missing or unreadable path as false instead of
        // throwing.
        if (std::filesystem::is_regular_file(table, error))
            found.push_back(localization);
    }
    return found;
}

// The folder bundle of the best matching localization, when there is one.
std::shared_ptr<platform::Bundle> localizedFolder(const platform::Bundle& bundle)
{
    auto available = candidates(bundle);
    if (available.empty())
        return nullptr;
    auto ordered = platform::Locale::preferredLocalizations(available, platform::Locale::preferredLanguages());
    if (ordered.empty())
        return nullptr;
    auto folder = bundle.pathForResource(ordered.front(), "lproj");
    return folder ? platform::Bundle::open(*folder) : nullptr;
}

} // namespace

FailsafeTexts FailsafeTexts::load(const platform::Bundle& bundle, const FailsafeTexts& current)
{
    // This pointer must outlive the reference below, which may refer to the bundle it owns.
    auto folder = localizedFolder(bundle);
    const platform::Bundle& source = folder ? *folder : bundle;
    return {
        source.localizedString("updateMessage", current.message, names::failsafeTable),
        source.localizedString("updateDetails", current.detail, names::failsafeTable),
        source.localizedString("done", current.doneTitle, names::failsafeTable),
    };
}

} // namespace hv::entry
