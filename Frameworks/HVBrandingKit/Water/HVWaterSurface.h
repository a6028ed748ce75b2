#pragma once

#include "Frameworks/HVBrandingKit/Water/HVWaterConfiguration.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterView.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <memory>

namespace hv {

// The water as a component a panel places behind its content: while it sits
// in a window it hosts one water view filling it, started when it arrives and
// stopped when it leaves, and it keeps that view's configuration, mouse-drop
// flag and handler in step with its own. Reduce motion (the environment's
// setting, followed while the surface is shown) turns the water's animation
// off. [main thread]
class HV_EXPORT HVWaterSurface : public platform::View {
public:
    HVWaterSurface(HVWaterConfiguration configuration, bool isMouseDropEnabled, platform::Rect frame = {});
    ~HVWaterSurface() override;

    const HVWaterConfiguration& configuration() const { return m_configuration; }
    void setConfiguration(HVWaterConfiguration configuration);
    bool isMouseDropEnabled() const { return m_isMouseDropEnabled; }
    void setMouseDropEnabled(bool enabled);
    const HVWaterView::DiagnosticHandler& diagnosticHandler() const { return m_diagnosticHandler; }
    void setDiagnosticHandler(HVWaterView::DiagnosticHandler handler);

    // The hosted water view while the surface is in a window; null otherwise.
    const std::shared_ptr<HVWaterView>& waterView() const { return m_waterView; }

    void viewDidMoveToWindow() override;
    // The water view is updated as for any change of the surface's inputs:
    // reduce motion may have changed.
    void viewEnvironmentDidChange() override;

private:
    void makeWaterView();
    void updateWaterView();
    void dismantleWaterView();

    HVWaterConfiguration m_configuration;
    bool m_isMouseDropEnabled = false;
    HVWaterView::DiagnosticHandler m_diagnosticHandler;
    std::shared_ptr<HVWaterView> m_waterView; // also the only subview while present
};

} // namespace hv
