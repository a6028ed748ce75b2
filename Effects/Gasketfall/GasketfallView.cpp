#include "Gasketfall/GasketfallView.h"

#include "HVCoreScreenSaver/About/HVEffectControlLists.h"
#include "HVCoreScreenSaver/Runtime/HVEffectSaverLocator.h"
#include "Gasketfall/GasketfallConfiguration.h"
#include "Gasketfall/GasketfallRenderer.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/UserDefaults.h"

HV_EXPORT_EFFECT_CONTROLS(Gasketfall, hv::gasketfallControls)

namespace hv {

namespace {

// Its address names this image, whose bundle is the effect bundle.
const char imageAnchor = 0;

// The host creates the view by class name with a frame and a preview flag; a
// view is never restored from an archive, so anything else makes nothing.
const platform::ClassRegistrar gasketfallViewClass({ GasketfallView::className, HVConfiguredSaverView::className, "",
    [](const platform::Value& arguments) -> platform::ObjectRef {
        auto parsed = platform::ScreenSaverView::parseInitializerArguments(arguments);
        return parsed ? GasketfallView::make(parsed->frame, parsed->isPreview) : nullptr;
    },
    {} });

} // namespace

std::shared_ptr<GasketfallView> GasketfallView::make(platform::Rect frame, bool isPreview)
{
    auto saver = HVEffectSaverLocator::locate(&imageAnchor);
    if (!saver)
        return nullptr;
    return make(frame, isPreview, saver->context, std::move(saver->defaults));
}

std::shared_ptr<GasketfallView> GasketfallView::make(platform::Rect frame, bool isPreview, const HVSaverContext& context,
    std::shared_ptr<platform::UserDefaults> defaults)
{
    return HVConfiguredSaverView::make<GasketfallView>(frame, isPreview, context, std::move(defaults), nullptr,
        [](const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read) -> std::shared_ptr<HVEffectRenderer> {
            return GasketfallRenderer::make(bundle, read);
        });
}

} // namespace hv
