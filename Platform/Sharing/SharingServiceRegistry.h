#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Sharing/SharingService.h"

#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// The sharing services a system has. The desktop's is the one a saver uses;
// tests give their own. [main thread]
class HV_EXPORT SharingServiceRegistry {
public:
    virtual ~SharingServiceRegistry() = default;

    // The service this system knows by `name`; null when it knows none.
    virtual std::shared_ptr<SharingService> serviceNamed(std::string_view name) const = 0;
    // The services this system proposes for the items, in its order.
    virtual std::vector<std::shared_ptr<SharingService>> servicesForItems(const std::vector<URL>& items) const = 0;

    // This desktop's destinations (DesktopSharingServices).
    static std::shared_ptr<SharingServiceRegistry> desktop();
};

} // namespace platform
