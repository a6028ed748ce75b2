#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>

namespace platform {
class Button;
class PopUpButton;
} // namespace platform

namespace hv {

class HVSkinPreferencesModel;
class HVSkinSettingsView;

// A settings pane of three tabs ("tintshell.tabs": Skins, Sounds, Other):
// the skin settings form, then the host's sound and other views, with
// "Restore to Defaults" ("tintshell.restoreDefaults": the model's reset,
// then the host's) at the leading side and "Done" ("tintshell.done", the
// default button) at the trailing side below. Escape in its window is Done
// too. The model outlives the pane. [main thread]
class HV_EXPORT HVSkinSettingsTabs : public platform::View {
public:
    HVSkinSettingsTabs(HVSkinPreferencesModel& model, std::function<void()> reset, std::function<void()> done,
        std::shared_ptr<platform::View> skins, std::shared_ptr<platform::View> sounds, std::shared_ptr<platform::View> other,
        platform::Rect frame = { 0, 0, 480, 640 });
    ~HVSkinSettingsTabs() override;

    int tab() const { return m_tab; }
    void selectTab(int tab);
    // The form of the Skins tab while it shows.
    HVSkinSettingsView* skinSettingsView() const;

    void resizeSubviewsWithOldSize(platform::Size oldSize) override;
    // A changed reading direction swaps the buttons' sides.
    void viewEnvironmentDidChange() override;
    // The window's cancel gesture (Escape): closes the settings as Done does.
    bool cancelOperation() override;

private:
    void layoutPane();
    void showTab();

    HVSkinPreferencesModel& m_model; // non-owning: the host owns the model
    std::function<void()> m_reset;
    std::function<void()> m_done;
    std::shared_ptr<platform::View> m_skins;
    std::shared_ptr<platform::View> m_sounds;
    std::shared_ptr<platform::View> m_other;
    int m_tab = 0;
    std::shared_ptr<platform::PopUpButton> m_picker;
    std::shared_ptr<platform::View> m_box;
    std::shared_ptr<platform::Button> m_restore;
    std::shared_ptr<platform::Button> m_doneButton;
};

} // namespace hv
