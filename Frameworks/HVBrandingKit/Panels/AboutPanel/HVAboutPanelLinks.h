#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Button.h"

#include <functional>
#include <optional>
#include <string>

namespace hv {

// A link of the about panel: its title in the environment's link colour, set
// in its paragraph direction, no bezel; a click
// hands its URL to the desktop's opener (the default browser for a web
// address, the mail application for a mailto address) through the URL rule,
// or to the host's handler when one is set. [main thread]
class HV_EXPORT HVAboutLink : public platform::Button {
public:
    static constexpr const char* className = "HVAboutLink";
    // Replaces the desktop's opener for every link (tests, hosts that route
    // links themselves); answers whether it handled the URL.
    using OpenHandler = std::function<bool(const std::string& url)>;

    HVAboutLink(std::string title, std::optional<std::string> url);

    std::string runtimeClassName() const override { return className; }

    const std::optional<std::string>& url() const { return m_url; }
    // The mark shown instead of the title (the developer's logo); drawn
    // fitted to the bounds at the leading edge of the reading direction.
    std::optional<platform::Image> image;

    static void setOpenHandler(OpenHandler handler);

    platform::Size intrinsicContentSize() const override;
    void drawRect(platform::Rect dirtyRect) override;

private:
    void open() const;

    std::optional<std::string> m_url;
};

} // namespace hv
