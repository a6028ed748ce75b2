#pragma once

#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutAnimationConfiguration.h"
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVIconBurst.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Button.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace hv {

// The about panel's application icon: a borderless button showing the icon
// scaled to fit; a click calls `onActivate` and launches the icon burst from
// the button. Leaving its window ends the burst. [main thread]
class HV_EXPORT HVAboutIconButton : public platform::Button {
public:
    static constexpr const char* className = "HVAboutIconButton";

    // The button's burst, made with the button and never replaced.
    struct Coordinator {
        std::shared_ptr<HVIconBurst> burst;
        std::function<void()> onActivate;
        HVAboutAnimationConfiguration configuration = HVAboutAnimationConfiguration::standard();
    };

    HVAboutIconButton(std::optional<platform::Image> image, std::string productName, std::function<void()> onActivate,
                      HVAboutAnimationConfiguration configuration, std::function<void()> onBounce,
                      std::shared_ptr<HVIconBurst> burst = nullptr);
    ~HVAboutIconButton() override;

    std::string runtimeClassName() const override { return className; }

    const std::optional<platform::Image>& image() const { return m_image; }
    const Coordinator& coordinator() const { return m_coordinator; }

    // What the panel shows now: the icon, the name its label gives, the
    // callbacks and the burst's configuration. The burst and the icons in
    // flight stay.
    void update(std::optional<platform::Image> image, std::string productName, std::function<void()> onActivate,
                HVAboutAnimationConfiguration configuration, std::function<void()> onBounce);

    // The button's action: nothing without an image.
    void activate();

    void drawRect(platform::Rect dirtyRect) override;
    void viewDidMoveToWindow() override;

private:
    std::optional<platform::Image> m_image;
    Coordinator m_coordinator;
};

} // namespace hv
