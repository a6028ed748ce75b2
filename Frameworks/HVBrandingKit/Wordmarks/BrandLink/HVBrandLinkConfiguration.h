#pragma once

#include "Platform/Foundation/Export.h"

#include <functional>
#include <optional>
#include <string>

namespace hv {

// How a website link behaves: the language of its texts (none: the user's
// preferred language) and an optional action that handles an activation
// instead of the browser, returning true when it did. [main thread]
struct HV_EXPORT HVBrandLinkConfiguration {
    std::optional<std::string> language;
    std::function<bool(const std::string& url)> onActivate;

    HVBrandLinkConfiguration() = default;
    HVBrandLinkConfiguration(std::optional<std::string> language, std::function<bool(const std::string&)> onActivate)
        : language(std::move(language))
        , onActivate(std::move(onActivate))
    {
    }

    // The maker's website that every link opens (the build's MakerWebsiteURL).
    static const std::string& destination();
};

} // namespace hv
