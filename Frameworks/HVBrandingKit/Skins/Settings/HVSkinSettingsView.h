#pragma once

#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinPreferences.h"
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinPreferencesModel.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/ColorScheme.h"
#include "Platform/UI/View.h"

#include <array>
#include <memory>

namespace platform {
class Button;
class Label;
class PopUpButton;
class ScrollView;
} // namespace platform

namespace hv {

// A scrolling form over a skin preferences model: family and appearance
// pickers ("tintshell.family", "tintshell.appearance"), a still preview of
// the skin, the aurora switch ("tintshell.animateAurora"), optional host
// controls, and the three accommodations ("tintshell.increaseContrast",
// "tintshell.reduceTransparency", "tintshell.reduceMotion"), each on and
// fixed while the system has it on. Every change goes into the model at
// once. The model outlives the view. [main thread]
class HV_EXPORT HVSkinSettingsView : public platform::View {
public:
    static constexpr double defaultWidth = 440;

    HVSkinSettingsView(HVSkinPreferencesModel& model, std::shared_ptr<platform::View> additionalControls = nullptr,
        platform::Rect frame = { 0, 0, defaultWidth, 560 });
    ~HVSkinSettingsView() override;

    HVSkinPreferencesModel& model() const { return m_model; }
    platform::ColorScheme colorScheme() const { return m_colorScheme; }
    // The environment's scheme: the preview follows it for "Follow System".
    void setColorScheme(platform::ColorScheme scheme);
    // The style the preview shows now.
    HVSkinStyle previewStyle() const;

private:
    struct Accommodation {
        const char* title;
        const char* identifier;
        bool HVSkinPreferences::*flag;
        bool HVSkinDisplayOptions::*system;
        std::shared_ptr<platform::Button> toggle;
        std::shared_ptr<platform::Label> note;
    };

    void build();
    void syncFromModel();
    void rebuildPreview();
    void accommodationClicked(Accommodation& row);

    HVSkinPreferencesModel& m_model; // non-owning: the host owns the model
    std::shared_ptr<platform::View> m_additionalControls;
    platform::ColorScheme m_colorScheme;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::PopUpButton> m_family;
    std::shared_ptr<platform::PopUpButton> m_appearance;
    std::shared_ptr<platform::View> m_preview;
    std::shared_ptr<platform::Button> m_animateAurora;
    std::array<Accommodation, 3> m_accommodations;
    HVSkinPreferencesModel::ValueObservers::Token m_valueToken = 0;
    HVSkinPreferencesModel::SystemObservers::Token m_systemToken = 0;
};

} // namespace hv
