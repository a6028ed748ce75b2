#include "Wedgetrail/WedgetrailView.h"

#include "HVCoreScreenSaver/About/HVEffectControlLists.h"
#include "HVCoreScreenSaver/Runtime/HVEffectSaverLocator.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "Wedgetrail/WedgetrailConfiguration.h"
#include "Wedgetrail/WedgetrailRenderer.h"

HV_EXPORT_EFFECT_CONTROLS(Wedgetrail, hv::wedgetrailControls)

namespace hv {

namespace {

// Its address names this image, whose bundle is the effect bundle.
const char imageAnchor = 0;

// The host creates the view by class name with a frame and a preview flag; a
// view is never restored from an archive, so anything else makes nothing.
const platform::ClassRegistrar wedgetrailViewClass({ WedgetrailView::className, HVConfiguredSaverView::className, "",
    [](const platform::Value& arguments) -> platform::ObjectRef {
        auto parsed = platform::ScreenSaverView::parseInitializerArguments(arguments);
        return parsed ? WedgetrailView::make(parsed->frame, parsed->isPreview) : nullptr;
    },
    {} });

// The fixed domain, whatever the saver's identifier; the saver context is
// still required and serves everything else.
std::shared_ptr<platform::UserDefaults> openFixedDomain(const HVSaverContext&)
{
    return platform::ScreenSaverDefaults::defaultsForModuleWithName(wedgetrailPreferenceDomain());
}

} // namespace

std::shared_ptr<WedgetrailView> WedgetrailView::make(platform::Rect frame, bool isPreview)
{
    auto saver = HVEffectSaverLocator::locate(&imageAnchor, openFixedDomain);
    if (!saver)
        return nullptr;
    return make(frame, isPreview, saver->context, std::move(saver->defaults));
}

std::shared_ptr<WedgetrailView> WedgetrailView::make(platform::Rect frame, bool isPreview, const HVSaverContext& context,
    std::shared_ptr<platform::UserDefaults> defaults)
{
    return HVConfiguredSaverView::make<WedgetrailView>(frame, isPreview, context, std::move(defaults), nullptr,
        [](const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read) -> std::shared_ptr<HVEffectRenderer> {
            return WedgetrailRenderer::make(bundle, read);
        });
}

} // namespace hv
