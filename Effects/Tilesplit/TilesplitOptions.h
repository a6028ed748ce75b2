#pragma once

#include "EffectDefinitions/TilesplitDefinition.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>

namespace platform {
class Button;
class Label;
class Slider;
}

namespace hv {

// Tilesplit's option panel: one logarithmic slider for the time between
// patterns with the time shown as a localized duration beside it, and the
// classic-scale checkbox. Every change updates the label, then calls
// `onChange`; the panel stores nothing itself. Owns its controls; their
// actions point back at the panel and are cleared when it goes. [main thread]
class TilesplitOptions final : public platform::View {
public:
    static constexpr const char* className = "TilesplitOptions";
    static constexpr platform::Rect panelFrame { 0, 0, 512, 225 };

    TilesplitOptions(const TilesplitSettings& settings, HVSaverContext context, std::function<void()> onChange);
    ~TilesplitOptions() override;

    std::string runtimeClassName() const override { return className; }

    platform::Slider& interval() const { return *m_interval; }
    platform::Button& classic() const { return *m_classic; }
    platform::Label& value() const { return *m_value; }

    // The settings the controls show now, rounded as they would be stored.
    TilesplitSettings settings() const;

    // The action of the slider and the checkbox.
    void changed();
    void updateLabel();

private:
    std::function<void()> m_onChange;
    HVSaverContext m_context;
    std::shared_ptr<platform::Slider> m_interval;
    std::shared_ptr<platform::Button> m_classic;
    std::shared_ptr<platform::Label> m_value;
};

} // namespace hv
