#pragma once

#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinPreferences.h"
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinPreferencesModel.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/ColorScheme.h"
#include "Platform/UI/View.h"

#include <array>
#include <memory>
#include <optional>

namespace platform {
class Button;
class Label;
class PopUpButton;
class ScrollView;
} // namespace platform

namespace hv {

class HVSettingsColumn;

// A scrolling form over a skin preferences model: family and appearance
// pickers ("tintshell.family", "tintshell.appearance"), a still preview of
// the skin, the aurora switch ("tintshell.animateAurora"), optional host
// controls, and the three accommodations ("tintshell.increaseContrast",
// "tintshell.reduceTransparency", "tintshell.reduceMotion"), each on and
// fixed while the system has it on. It reads from the leading edge, and the
// preview shows the finish of the environment's colour scheme for "Follow
// System", following a change while shown. Every change goes into the model
// at once. The model outlives the view. [main thread]
class HV_EXPORT HVSkinSettingsView : public platform::View {
public:
    static constexpr double defaultWidth = 440;

    HVSkinSettingsView(HVSkinPreferencesModel& model, std::shared_ptr<platform::View> additionalControls = nullptr,
        platform::Rect frame = { 0, 0, defaultWidth, 560 });
    ~HVSkinSettingsView() override;

    HVSkinPreferencesModel& model() const { return m_model; }
    // The environment's scheme: the preview follows it for "Follow System".
    platform::ColorScheme colorScheme() const { return environment().colorScheme; }
    // The style the preview shows for the model and the scheme now.
    HVSkinStyle previewStyle() const;

    // A new scheme may change the preview, a new direction the rows' sides.
    void viewEnvironmentDidChange() override;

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
    std::unique_ptr<HVSettingsColumn> m_column; // places the document's rows
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::PopUpButton> m_family;
    std::shared_ptr<platform::PopUpButton> m_appearance;
    std::shared_ptr<platform::View> m_preview;
    std::optional<HVSkinStyle> m_previewShows; // the style the preview was built for
    std::shared_ptr<platform::Button> m_animateAurora;
    std::array<Accommodation, 3> m_accommodations;
    HVSkinPreferencesModel::ValueObservers::Token m_valueToken = 0;
    HVSkinPreferencesModel::SystemObservers::Token m_systemToken = 0;
};

} // namespace hv
