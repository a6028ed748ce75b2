/*
 * A registry of sharing services for tests: it hands out services by name or as proposals, and
 * records each share in place of sending it.
 */
#include "SharingTestRegistry.h"

#include "HVCoreScreenSaver/Sharing/HVMarketingSharePolicy.h"

namespace hv::test {

std::shared_ptr<platform::SharingService> SharingTestRegistry::makeService(const std::string& name, const std::string& title) const
{
    // Sharing has to record through a const method. The handler keeps a plain pointer, so the
    // registry must outlive its services.
    auto* self = const_cast<SharingTestRegistry*>(this);
    return std::make_shared<platform::SharingService>(name, title,
        [self, title](const std::vector<platform::URL>& items, const std::string& subject, platform::SharingService::Completion completion) {
            self->shares.push_back({ title, items, subject });
            // Completes before the share call returns, with the error set at that moment.
            completion(self->shareError);
        });
}

std::shared_ptr<platform::SharingService> SharingTestRegistry::serviceNamed(std::string_view name) const
{
    auto found = knownTitles.find(std::string(name));
    return found == knownTitles.end() ? nullptr : makeService(found->first, found->second);
}

std::vector<std::shared_ptr<platform::SharingService>> SharingTestRegistry::servicesForItems(const std::vector<platform::URL>&) const
{
    std::vector<std::shared_ptr<platform::SharingService>> services;
    for (const auto& [name, title] : proposedServices)
        services.push_back(makeService(name, title));
    return services;
}

void SharingTestRegistry::knowExcludedServices()
{
    const char* titles[] = { "Add to Reading List", "Add to iPhoto", "Add to Aperture", "Set Desktop Picture", "Open in News", "Notes",
        "Reminders", "Freeform", "Journal", "Set Account Picture", "Set Buddy Picture" };
    // Names and titles are paired by position, so both lists need the same order, and there may be
    // no more names than titles.
    const auto& names = HVMarketingSharePolicy::excludedNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        knownTitles[names[i]] = titles[i];
}

} // namespace hv::test
