#pragma once

#include "EffectDefinitions/BeamfanDefinition.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/UI/View.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {
class Button;
class Label;
class PopUpButton;
class ScrollView;
class Slider;
}

namespace hv {

// Beamfan's option panel: the look picker, the classic and rainbow groups of
// sliders (only the chosen look's group shows) and the frame-rate slider, in
// a scrolling document. Every change updates the labels and groups, then
// calls `onChange`; the panel stores nothing itself. Owns its controls; their
// actions point back at the panel and are cleared when it goes. [main thread]
class BeamfanOptions final : public platform::View {
public:
    static constexpr const char* className = "BeamfanOptions";
    static constexpr platform::Rect panelFrame { 0, 0, 512, 350 };

    BeamfanOptions(const BeamfanSettings& settings, HVSaverContext context, std::function<void()> onChange);
    ~BeamfanOptions() override;

    std::string runtimeClassName() const override { return className; }

    platform::PopUpButton& appearancePicker() const { return *m_appearancePicker; }
    platform::View& classicGroup() const { return *m_classicGroup; }
    platform::View& rainbowGroup() const { return *m_rainbowGroup; }
    platform::ScrollView& scrollView() const { return *m_scrollView; }

    // The settings the controls show now; a picker without a selection reads as the rainbow look.
    BeamfanSettings settings() const;

    // The action of every control.
    void changed();
    void updateLabels();
    void resizeSubviewsWithOldSize(platform::Size oldSize) override;

private:
    void addSlider(platform::View& container, const char* name, const char* title, std::int64_t value, BeamfanDefinition::Range range, double y);
    std::int64_t sliderValue(const std::string& name) const;
    void scrollToTop();

    std::function<void()> m_onChange;
    HVSaverContext m_context;
    std::shared_ptr<platform::ScrollView> m_scrollView;
    std::shared_ptr<platform::View> m_document;
    std::shared_ptr<platform::PopUpButton> m_appearancePicker;
    std::shared_ptr<platform::View> m_classicGroup;
    std::shared_ptr<platform::View> m_rainbowGroup;
    std::shared_ptr<platform::Button> m_crisp;
    std::map<std::string, std::shared_ptr<platform::Slider>> m_sliders;
    std::map<std::string, std::shared_ptr<platform::Label>> m_values;
};

} // namespace hv
