#pragma once

#include "Frameworks/HVBrandingKit/Water/HVMouseDropController.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterConfiguration.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterDrop.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterRendererFailure.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterSimulationSize.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/GPU/GPUSurfaceView.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class GPUDevice;
struct MouseEvent;
}

namespace hv {

class HVWaterRenderer;

// The water surface as a view: it hosts a GPU surface view, owns the water
// renderer, paces frames, animates only while it is requested, enabled, free
// of failures and visible (its window shown, not miniaturized, not covered,
// its application not hidden, no reduce motion), following the window,
// application and display-option notifications from any sender; it turns
// mouse moves into drops through its gate,
// and reports failures once each to its handler or, without one, to the log
// (eight distinct lines per process at most). [main thread]
class HV_EXPORT HVWaterView : public platform::View, private platform::GPUSurfaceView::Delegate {
public:
    using DiagnosticHandler = std::function<void(const HVWaterRendererFailure&)>;

    static constexpr const char* className = "HVWaterView";
    static constexpr std::size_t maximumPendingDrops = 128;
    // A grid larger than this many cells (in any shape) is scaled down, so
    // a huge view cannot exhaust the GPU's memory; each side also stays
    // within maximumSimulationSide.
    static constexpr double maximumSimulationCells = 2048.0 * 2048.0;
    static constexpr double maximumSimulationSide = 8192;

    // The designated way in: a view of zero size; `device` may be null.
    static std::shared_ptr<HVWaterView> make(HVWaterConfiguration configuration, bool isMouseDropEnabled,
        std::shared_ptr<platform::GPUDevice> device, DiagnosticHandler diagnosticHandler);
    // The default configuration, mouse drops off, the system's default
    // device and no handler, in `frame`.
    static std::shared_ptr<HVWaterView> make(platform::Rect frame);
    ~HVWaterView() override;

    std::string runtimeClassName() const override { return className; }

    const DiagnosticHandler& diagnosticHandler() const { return m_diagnosticHandler; }
    void setDiagnosticHandler(DiagnosticHandler handler) { m_diagnosticHandler = std::move(handler); }
    const HVWaterConfiguration& configuration() const { return m_configuration; }
    // Applies it at once: frame rate and renderer size.
    void setConfiguration(HVWaterConfiguration configuration);
    bool isMouseDropEnabled() const { return m_isMouseDropEnabled; }
    void setMouseDropEnabled(bool enabled);
    bool isAnimationEnabled() const { return m_isAnimationEnabled; }
    void setAnimationEnabled(bool enabled);
    bool isAnimationRequested() const { return m_isAnimationRequested; }

    void start();
    void stop();
    // Queues a drop at a point of the view; strength and radius default to
    // the configuration's drop strength and mouse-drop radius.
    void addDrop(platform::Point point, std::optional<float> strength = std::nullopt, std::optional<float> radius = std::nullopt);
    // Empties the water; a success clears the recorded failure.
    void reset();
    const std::optional<HVWaterRendererFailure>& rendererFailure() const { return m_rendererFailure; }

    // Events from the platform.
    void mouseMoved(const platform::MouseEvent& event);
    // Window occlusion, miniaturize, deminiaturize and will-close, the
    // application's hide and unhide, and the display options' change.
    void presentationDidChange(const platform::Notification& notification);
    void viewDidHide() override;
    void viewDidUnhide() override;
    void viewWillMoveToWindow(platform::Window* newWindow) override;
    void viewDidMoveToWindow() override;

    // The grid for a view size in points under the current configuration.
    HVWaterSimulationSize simulationSize(platform::Size viewSize) const;

    // What the view holds, for hosts and tests.
    platform::GPUSurfaceView& surfaceView() const { return *m_surfaceView; }
    HVWaterRenderer* renderer() const { return m_renderer.get(); }
    const std::vector<HVWaterDrop>& pendingDrops() const { return m_pendingDrops; }
    const HVMouseDropController& mouseDropController() const { return m_mouseDropController; }
    // Draws one frame now, as the surface's timer would.
    void drawFrameNow() { drawInSurfaceView(*m_surfaceView); }

    // The descriptions already logged in this process, and whether logging
    // stopped; tests forget both.
    static const std::set<std::string>& reportedFailures();
    static bool diagnosticsSuppressed();
    static void resetReportedFailures();

private:
    HVWaterView(HVWaterConfiguration configuration, bool isMouseDropEnabled, DiagnosticHandler handler, platform::Rect frame,
        std::shared_ptr<platform::GPUDevice> device);

    void configureViewHierarchy();
    void setupRenderer();
    void applyFrameRate();
    void resizeRenderer(HVWaterSimulationSize size);
    void updateRenderingState();
    void configureMouseMovedDelivery();
    void removeMouseMovedEventMonitor();
    void handleWindowMouseMoved(platform::Point locationInWindow, const platform::Window* eventWindow, double timestamp);
    void queueDrop(platform::Point point, float strength, float radius);
    void reportRendererFailure(const HVWaterRendererFailure& failure);
    bool shouldRun() const;

    void surfaceViewDrawableSizeWillChange(platform::GPUSurfaceView& view, platform::Size size) override;
    void drawInSurfaceView(platform::GPUSurfaceView& view) override;

    DiagnosticHandler m_diagnosticHandler;
    HVWaterConfiguration m_configuration;
    bool m_isMouseDropEnabled = false;
    bool m_isAnimationEnabled = true;
    bool m_isAnimationRequested = false;
    std::shared_ptr<platform::GPUSurfaceView> m_surfaceView; // also a subview
    std::vector<HVWaterDrop> m_pendingDrops;
    std::unique_ptr<HVWaterRenderer> m_renderer;
    std::optional<HVWaterRendererFailure> m_rendererFailure;
    HVMouseDropController m_mouseDropController;
    std::optional<double> m_lastFrameTimestamp;
    platform::Window* m_monitorWindow = nullptr; // non-owning: the window holding our monitor
    platform::Window::MonitorID m_mouseMovedMonitor = 0;
    std::vector<platform::ScopedObservation> m_presentationObservations;
};

} // namespace hv
