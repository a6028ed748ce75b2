#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinControl.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinShareOpener.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinStyle.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <memory>
#include <vector>

namespace hv {

class HVSkinControlButton;

// A row of skinned controls in list order from the leading edge (so from
// the right in a right-to-left environment), 8 × scale points apart and
// centred vertically, at its own fixed size: runWidth(count) × scale wide and
// 36 × scale high. It never stretches; a host places it by its frame origin.
// [main thread]
class HV_EXPORT HVSkinControlRun : public platform::View {
public:
    HVSkinControlRun(HVSkinStyle style, double scale, std::vector<HVSkinControl> controls,
        HVSkinShareOpener opener = defaultSkinShareOpener());
    ~HVSkinControlRun() override;

    const HVSkinStyle& style() const { return m_style; }
    double scale() const { return m_scale; }
    const std::vector<HVSkinControl>& controls() const { return m_controls; }
    // The run's buttons in list order.
    std::vector<HVSkinControlButton*> buttons() const;

    platform::Size idealSize() const;

    // A changed reading direction turns the row around.
    void viewEnvironmentDidChange() override;

private:
    void placeButtons();

    HVSkinStyle m_style;
    double m_scale;
    std::vector<HVSkinControl> m_controls;
};

} // namespace hv
