#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Sharing/SharingService.h"
#include "Platform/Sharing/SharingServiceRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace hv {

// The sharing services a saver's media are never offered to, kept as data,
// and the filter that drops them from a picker's list. [main thread]
struct HV_EXPORT HVMarketingSharePolicy {
    HVMarketingSharePolicy() = delete;

    using Services = std::vector<std::shared_ptr<platform::SharingService>>;

    // The eleven service names, in order; built once.
    static const std::vector<std::string>& excludedNames();

    // The proposed services whose title is not the title of an excluded
    // service that `registry` knows, in the proposed order. Titles are looked
    // up again on every call: a name the system does not know drops nothing,
    // and any service bearing an excluded service's title is dropped.
    static Services filter(const Services& proposed, const platform::SharingServiceRegistry& registry);
};

} // namespace hv
