#include "Starfold/StarfoldView.h"

#include "HVCoreScreenSaver/About/HVEffectControlLists.h"
#include "HVCoreScreenSaver/Runtime/HVEffectSaverLocator.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Starfold/StarfoldConfiguration.h"
#include "Starfold/StarfoldRenderer.h"

HV_EXPORT_EFFECT_CONTROLS(Starfold, hv::starfoldControls)

namespace hv {

namespace {

// Its address names this image, whose bundle is the effect bundle.
const char imageAnchor = 0;

// The host creates the view by class name with a frame and a preview flag; a
// view is never restored from an archive, so anything else makes nothing.
const platform::ClassRegistrar starfoldViewClass({ StarfoldView::className, HVConfiguredSaverView::className, "",
    [](const platform::Value& arguments) -> platform::ObjectRef {
        auto parsed = platform::ScreenSaverView::parseInitializerArguments(arguments);
        return parsed ? StarfoldView::make(parsed->frame, parsed->isPreview) : nullptr;
    },
    {} });

} // namespace

std::shared_ptr<StarfoldView> StarfoldView::make(platform::Rect frame, bool isPreview)
{
    auto saver = HVEffectSaverLocator::locate(&imageAnchor);
    if (!saver)
        return nullptr;
    return make(frame, isPreview, saver->context, std::move(saver->defaults));
}

std::shared_ptr<StarfoldView> StarfoldView::make(platform::Rect frame, bool isPreview, const HVSaverContext& context,
    std::shared_ptr<platform::UserDefaults> defaults)
{
    return HVConfiguredSaverView::make<StarfoldView>(frame, isPreview, context, std::move(defaults), nullptr,
        [](const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read) -> std::shared_ptr<HVEffectRenderer> {
            return StarfoldRenderer::make(bundle, read);
        });
}

} // namespace hv
