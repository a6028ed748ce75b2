#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <cstdint>
#include <memory>

namespace platform {
class PopUpButton;
}

namespace hv {

class HVSettingsColumn;
class HVVelvetPreferencesModel;
class HVVelvetSurface;

// The velvet choice of a host's play field: the heading, a picker of
// "Random" and the eleven materials ("tintshell.velvetColor"), a still
// preview of the velvet in force and a note, from the leading edge and in
// the colours of the view's appearance. Picking selects in the model at
// once. The model outlives the view. [main thread]
class HV_EXPORT HVVelvetSettingsView : public platform::View {
public:
    static constexpr double previewHeight = 58;

    HVVelvetSettingsView(HVVelvetPreferencesModel& model, bool increaseContrast, platform::Rect frame = { 0, 0, 400, 200 });
    ~HVVelvetSettingsView() override;

    bool increaseContrast() const { return m_increaseContrast; }
    HVVelvetSurface& preview() const { return *m_preview; }

    // A changed reading direction places the rows again.
    void viewEnvironmentDidChange() override;

private:
    void syncFromModel();

    HVVelvetPreferencesModel& m_model; // non-owning: the host owns the model
    bool m_increaseContrast;
    std::unique_ptr<HVSettingsColumn> m_column; // places this view's rows
    std::shared_ptr<platform::PopUpButton> m_picker;
    std::shared_ptr<HVVelvetSurface> m_preview;
    std::uint64_t m_selectionToken = 0;
    std::uint64_t m_materialToken = 0;
    std::uint64_t m_finishToken = 0;
};

} // namespace hv
