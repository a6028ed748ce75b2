/*
 * Builds the names that derive from build settings, so that a changed collection prefix reaches
 * log subsystem and generation alike.
 */
#include "SaverBootstrap/SaverEntry/EntryNames.h"

#include "HVBuildSettings.h"

namespace hv::entry::names {

std::string saversLogSubsystem()
{
    return std::string(hv::build::CollectionIdentifierPrefix) + ".savers";
}

std::string requiredGeneration()
{
    return saversLogSubsystem() + ".runtime.g1";
}

std::string makerWebsiteHost()
{
    std::string_view url = hv::build::MakerWebsiteURL;
    // The build accepts only "https://host[/path]".
    constexpr std::string_view scheme = "https://";
    if (url.starts_with(scheme))
        url.remove_prefix(scheme.size());
    // Cuts at a port, path, query or fragment: "host:80/a" gives "host".
    return std::string(url.substr(0, url.find_first_of("/:?#")));
}

} // namespace hv::entry::names
