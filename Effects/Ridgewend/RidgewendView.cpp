#include "Ridgewend/RidgewendView.h"

#include "HVCoreScreenSaver/About/HVEffectControlLists.h"
#include "HVCoreScreenSaver/Runtime/HVEffectSaverLocator.h"
#include "Ridgewend/RidgewendConfiguration.h"
#include "Ridgewend/RidgewendRenderer.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/UserDefaults.h"

HV_EXPORT_EFFECT_CONTROLS(Ridgewend, hv::ridgewendControls)

namespace hv {

namespace {

// Its address names this image, whose bundle is the effect bundle.
const char imageAnchor = 0;

// The host creates the view by class name with a frame and a preview flag; a
// view is never restored from an archive, so anything else makes nothing.
const platform::ClassRegistrar ridgewendViewClass({ RidgewendView::className, HVConfiguredSaverView::className, "",
    [](const platform::Value& arguments) -> platform::ObjectRef {
        auto parsed = platform::ScreenSaverView::parseInitializerArguments(arguments);
        return parsed ? RidgewendView::make(parsed->frame, parsed->isPreview) : nullptr;
    },
    {} });

} // namespace

std::shared_ptr<RidgewendView> RidgewendView::make(platform::Rect frame, bool isPreview)
{
    auto saver = HVEffectSaverLocator::locate(&imageAnchor);
    if (!saver)
        return nullptr;
    return make(frame, isPreview, saver->context, std::move(saver->defaults));
}

std::shared_ptr<RidgewendView> RidgewendView::make(platform::Rect frame, bool isPreview, const HVSaverContext& context,
    std::shared_ptr<platform::UserDefaults> defaults)
{
    return HVConfiguredSaverView::make<RidgewendView>(frame, isPreview, context, std::move(defaults), nullptr,
        [](const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read) -> std::shared_ptr<HVEffectRenderer> {
            return RidgewendRenderer::make(bundle, read);
        });
}

} // namespace hv
