#pragma once

#include "EffectDefinitions/CellfallDefinition.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>

namespace platform {
class Button;
class Slider;
}

namespace hv {

// Cellfall's option panel: sliders for the empty space, the steps before
// clearing and the frame rate, each with its value beside it, and the
// classic-size checkbox. Every change updates the value labels, then calls
// `onChange`; the panel stores nothing itself. Owns its controls; their
// actions point back at the panel and are cleared when it goes. [main thread]
class CellfallOptions final : public platform::View {
public:
    static constexpr const char* className = "CellfallOptions";
    static constexpr platform::Rect panelFrame { 0, 0, 512, 225 };

    CellfallOptions(const CellfallSettings& settings, HVSaverContext context, std::function<void()> onChange);
    ~CellfallOptions() override;

    std::string runtimeClassName() const override { return className; }

    platform::Slider& density() const { return *m_density; }
    platform::Slider& erase() const { return *m_erase; }
    platform::Slider& rate() const { return *m_rate; }
    platform::Button& classic() const { return *m_classic; }

    // The settings the controls show now.
    CellfallSettings settings() const;

    // The action of every control.
    void changed();
    void updateLabels();

private:
    void addRow(const std::shared_ptr<platform::Slider>& slider, const char* key, const char* title, double y);

    std::function<void()> m_onChange;
    HVSaverContext m_context;
    std::shared_ptr<platform::Slider> m_density;
    std::shared_ptr<platform::Slider> m_erase;
    std::shared_ptr<platform::Slider> m_rate;
    std::shared_ptr<platform::Button> m_classic;
};

} // namespace hv
