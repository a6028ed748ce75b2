#include "Orbglow/OrbglowView.h"

#include "HVCoreScreenSaver/About/HVEffectControlLists.h"
#include "HVCoreScreenSaver/Runtime/HVEffectSaverLocator.h"
#include "Orbglow/OrbglowConfiguration.h"
#include "Orbglow/OrbglowRenderer.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/UserDefaults.h"

HV_EXPORT_EFFECT_CONTROLS(Orbglow, hv::orbglowControls)

namespace hv {

namespace {

// Its address names this image, whose bundle is the effect bundle.
const char imageAnchor = 0;

// The host creates the view by class name with a frame and a preview flag; a
// view is never restored from an archive, so anything else makes nothing.
const platform::ClassRegistrar orbglowViewClass({ OrbglowView::className, HVConfiguredSaverView::className, "",
    [](const platform::Value& arguments) -> platform::ObjectRef {
        auto parsed = platform::ScreenSaverView::parseInitializerArguments(arguments);
        return parsed ? OrbglowView::make(parsed->frame, parsed->isPreview) : nullptr;
    },
    {} });

} // namespace

std::shared_ptr<OrbglowView> OrbglowView::make(platform::Rect frame, bool isPreview)
{
    auto saver = HVEffectSaverLocator::locate(&imageAnchor);
    if (!saver)
        return nullptr;
    return make(frame, isPreview, saver->context, std::move(saver->defaults));
}

std::shared_ptr<OrbglowView> OrbglowView::make(platform::Rect frame, bool isPreview, const HVSaverContext& context,
    std::shared_ptr<platform::UserDefaults> defaults)
{
    return HVConfiguredSaverView::make<OrbglowView>(frame, isPreview, context, std::move(defaults), nullptr,
        [](const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read) -> std::shared_ptr<HVEffectRenderer> {
            return OrbglowRenderer::make(bundle, read);
        });
}

} // namespace hv
