#pragma once

#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "HVCoreScreenSaver/Runtime/HVSaverView.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "Platform/Foundation/UserDefaults.h"

#include <memory>

namespace hv {

// The principal view of an effect that keeps its own settings record and
// builds its own option panel. `Settings` is a value with a default
// constructor and save(UserDefaults&) returning an ErrorOrSuccess; `Renderer` offers settings() and
// setSettings(Settings); `Options` is the panel, made from (Settings,
// HVSaverContext, change function) and answering settings(). The live
// renderer takes the panel's settings on every change, and they are saved at
// once; the capture renderer is the effect's own choice (its defaults).
// [main thread]
template<typename Settings, typename Renderer, typename Options>
class HVPanelSaverView : public HVSaverView {
public:
    HVPanelSaverView(platform::Rect frame, bool isPreview, HVSaverContext context, std::shared_ptr<platform::UserDefaults> defaults,
        std::shared_ptr<Renderer> renderer, std::shared_ptr<Renderer> captureRenderer)
        : HVSaverView(frame, isPreview, std::move(context), renderer, std::move(captureRenderer), HVSaverView::randomSeed())
        , m_defaults(std::move(defaults))
        , m_liveRenderer(std::move(renderer))
    {
    }

    // The panel while the options sheet is open.
    const std::shared_ptr<Options>& controls() const { return m_controls; }

    std::shared_ptr<platform::View> makeOptionsContent() override { return makeOptions(m_liveRenderer->settings()); }
    std::shared_ptr<platform::View> makeDefaultOptionsContent() override { return makeOptions(Settings()); }
    bool supportsDefaultOptions() const override { return true; }
    void applyOptions() override
    {
        if (!m_controls)
            return;
        const Settings settings = m_controls->settings();
        m_liveRenderer->setSettings(settings);
        if (auto saved = settings.save(*m_defaults); !saved) {
            const auto* screenSaverDefaults = dynamic_cast<const platform::ScreenSaverDefaults*>(m_defaults.get());
            HVPreferences::reportSaveFailure(context().bundle(), screenSaverDefaults ? screenSaverDefaults->moduleName() : std::string(), saved.error());
        }
    }
    void closeOptions() override
    {
        HVSaverView::closeOptions();
        m_controls.reset();
    }

protected:
    Renderer& liveRenderer() const { return *m_liveRenderer; }
    platform::UserDefaults& defaults() const { return *m_defaults; }

private:
    std::shared_ptr<platform::View> makeOptions(const Settings& settings)
    {
        m_controls = std::make_shared<Options>(settings, context(), optionsChangeHandler());
        return m_controls;
    }

    std::shared_ptr<platform::UserDefaults> m_defaults;
    std::shared_ptr<Renderer> m_liveRenderer;
    std::shared_ptr<Options> m_controls;
};

} // namespace hv
