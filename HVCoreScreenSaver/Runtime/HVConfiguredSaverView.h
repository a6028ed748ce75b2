#pragma once

#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "HVCoreScreenSaver/Runtime/HVSaverView.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform {
class Bundle;
class UserDefaults;
}

namespace hv {

class HVAudioController;
class HVEffectOptions;

// The saver view of every configured effect. The effect's view hands it a
// renderer factory; this class makes the live renderer (reading the stored
// settings) and the capture renderer (every setting at its default), generates
// the options form from the settings list, saves every change to the saver's
// defaults, plays the live renderer's sounds, and answers the settings and
// audio probes.
//
// An effect view derives from it, inherits its constructor and offers its own
// make(frame, isPreview, context, defaults) that calls make<EffectView>(...)
// below with its factory:
//
//     class StarfoldView : public HVConfiguredSaverView {
//     public:
//         using HVConfiguredSaverView::HVConfiguredSaverView;
//         static std::shared_ptr<StarfoldView> make(platform::Rect frame, bool isPreview,
//             const HVSaverContext& context, std::shared_ptr<platform::UserDefaults> defaults)
//         {
//             return HVConfiguredSaverView::make<StarfoldView>(frame, isPreview, context,
//                 std::move(defaults), nullptr, [](const auto& bundle, const auto& read) {
//                     return StarfoldRenderer::make(bundle, read);
//                 });
//         }
//         std::string runtimeClassName() const override { return "StarfoldView"; }
//     };
//
// Owns both renderers (through the saver view), its audio controller and the
// options form while a sheet is open. [main thread]
class HV_EXPORT HVConfiguredSaverView : public HVSaverView {
public:
    static constexpr const char* className = "HVConfiguredSaverView";

    // Given the saver bundle and a reader of stored settings, a renderer, or
    // nothing when the effect cannot draw (a resource of its own failed). Only
    // called while the view is being made.
    using Factory = std::function<std::shared_ptr<HVEffectRenderer>(
        const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read)>;

    // Everything the view is built from, gathered before the platform view is
    // made. Only make() produces one.
    struct Ingredients {
        HVSaverContext context;
        std::shared_ptr<platform::UserDefaults> defaults;
        std::shared_ptr<HVAudioController> audio;
        std::shared_ptr<HVEffectRenderer> live;
        std::shared_ptr<HVEffectRenderer> capture;
        std::uint64_t seed = 0;
    };

    // Calls the factory for the live renderer with a reader over `defaults`,
    // then (only when that gave one) for the capture renderer with a reader
    // that answers nothing, prepares the capture renderer, and makes the view.
    // Without `audio` the view makes its own controller over the saver bundle.
    // Null when either call gives nothing, when `defaults` is null, or when the
    // platform view cannot be made with this frame. Reports nothing itself.
    template<typename View = HVConfiguredSaverView>
    static std::shared_ptr<View> make(platform::Rect frame, bool isPreview, const HVSaverContext& context,
        std::shared_ptr<platform::UserDefaults> defaults, std::shared_ptr<HVAudioController> audio, const Factory& factory)
    {
        auto ingredients = prepare(context, std::move(defaults), std::move(audio), factory);
        if (!ingredients)
            return nullptr;
        return HVSaverView::make<View>(frame, isPreview, std::move(*ingredients));
    }

    HVConfiguredSaverView(platform::Rect frame, bool isPreview, Ingredients ingredients);
    ~HVConfiguredSaverView() override;

    std::string runtimeClassName() const override { return className; }

    // The live renderer; the same object is the saver view's renderer().
    const std::shared_ptr<HVEffectRenderer>& effect() const { return m_effect; }
    const std::shared_ptr<platform::UserDefaults>& defaults() const { return m_defaults; }
    HVAudioController& audio() const { return *m_audio; }

    // The generated form for the live renderer's current settings.
    std::shared_ptr<platform::View> makeOptionsContent() override;
    // The generated form with every setting at its default; never null here.
    std::shared_ptr<platform::View> makeDefaultOptionsContent() override;
    bool supportsDefaultOptions() const override { return true; }
    // Reads every input of the open form back, gives the values to the live
    // renderer and saves them all to the defaults. Nothing without a form.
    void applyOptions() override;
    void closeOptions() override;
    void stopAnimation() override;
    // Hands the live renderer's sounds of the new frame to the audio
    // controller; never in a preview or with empty or unbounded bounds.
    void animationDidAdvance(const HVFrame& frame) override;

    // Probes for outside diagnostic tools; they change nothing.
    // Every setting of the live renderer under its key (no schema key).
    virtual platform::Value::Dictionary hvSaverSettingsV1() const;
    // "plays", "active", "resources", "volumePercent", "gain".
    virtual platform::Value::Dictionary hvSaverAudioDiagnosticsV1() const;

private:
    static std::optional<Ingredients> prepare(const HVSaverContext& context, std::shared_ptr<platform::UserDefaults> defaults,
        std::shared_ptr<HVAudioController> audio, const Factory& factory);
    std::shared_ptr<platform::View> makeOptions(HVPreferences initial);

    std::shared_ptr<platform::UserDefaults> m_defaults;
    std::shared_ptr<HVEffectRenderer> m_effect;
    // The form of the open options sheet; null otherwise.
    std::shared_ptr<HVEffectOptions> m_optionControls;
    std::shared_ptr<HVAudioController> m_audio;
};

} // namespace hv
