#include "Beamfan/BeamfanView.h"

#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "HVCoreScreenSaver/Runtime/HVEffectSaverLocator.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/UserDefaults.h"

namespace hv {

namespace {

// Its address names this image, whose bundle is the effect bundle.
const char imageAnchor = 0;

// The host creates the view by class name with a frame and a preview flag; a
// view is never restored from an archive, so anything else makes nothing.
const platform::ClassRegistrar beamfanViewClass({ BeamfanView::className, HVSaverView::className, "",
    [](const platform::Value& arguments) -> platform::ObjectRef {
        auto parsed = platform::ScreenSaverView::parseInitializerArguments(arguments);
        return parsed ? BeamfanView::make(parsed->frame, parsed->isPreview) : nullptr;
    },
    {} });

} // namespace

std::shared_ptr<BeamfanView> BeamfanView::make(platform::Rect frame, bool isPreview)
{
    auto saver = HVEffectSaverLocator::locate(&imageAnchor);
    if (!saver)
        return nullptr;
    return make(frame, isPreview, saver->context, std::move(saver->defaults));
}

std::shared_ptr<BeamfanView> BeamfanView::make(platform::Rect frame, bool isPreview, const HVSaverContext& context,
    std::shared_ptr<platform::UserDefaults> defaults)
{
    if (!defaults)
        return nullptr;
    const BeamfanSettings settings([&defaults](const std::string& key) { return defaults->objectForKey(key); });
    // A GPU failure of the live rainbow look becomes a failure event and the
    // recovery to cairo drawing.
    auto renderingFailure = [bundle = context.bundle()](const platform::Error& error) {
        HVDiagnostics::failure(bundle, { "rendering", "rainbowMetalUnavailable", "rainbow-beamfan", "use-quartz", error, std::nullopt });
        HVDiagnostics::recovery(bundle, { "rendering", "rainbowMetalUnavailable", "rainbow-beamfan", "quartz-selected", std::nullopt });
    };
    auto live = std::make_shared<BeamfanRenderer>(settings, true, true, std::move(renderingFailure));
    // Captures and previews always draw the default settings.
    auto capture = std::make_shared<BeamfanRenderer>(BeamfanSettings::defaults(), false);
    return HVSaverView::make<BeamfanView>(frame, isPreview, context, std::move(defaults), std::move(live), std::move(capture));
}

void BeamfanView::stopAnimation()
{
    HVPanelSaverView::stopAnimation();
    beamfanRenderer().reset();
}

} // namespace hv
