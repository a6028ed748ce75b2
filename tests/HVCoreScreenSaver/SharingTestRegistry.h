#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Sharing/SharingServiceRegistry.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hv::test {

// A system's sharing services as a test wants them: the services it knows by
// name (with their titles), the ones it proposes, and what a share ends with.
// Every share is recorded with the service's title, the items and the subject.
class SharingTestRegistry : public platform::SharingServiceRegistry {
public:
    struct Share {
        std::string title;
        std::vector<platform::URL> items;
        std::string subject;
    };

    std::map<std::string, std::string> knownTitles;                 // name → title
    std::vector<std::pair<std::string, std::string>> proposedServices; // name, title
    std::optional<platform::Error> shareError;
    std::vector<Share> shares;

    std::shared_ptr<platform::SharingService> serviceNamed(std::string_view name) const override;
    std::vector<std::shared_ptr<platform::SharingService>> servicesForItems(const std::vector<platform::URL>& items) const override;

    // The eleven excluded names with titles, as a system that has them all.
    void knowExcludedServices();

private:
    std::shared_ptr<platform::SharingService> makeService(const std::string& name, const std::string& title) const;
};

} // namespace hv::test
