#include "Tilesplit/TilesplitView.h"

#include "HVCoreScreenSaver/Runtime/HVEffectSaverLocator.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/UserDefaults.h"

namespace hv {

namespace {

// Its address names this image, whose bundle is the effect bundle.
const char imageAnchor = 0;

// The host creates the view by class name with a frame and a preview flag; a
// view is never restored from an archive, so anything else makes nothing.
const platform::ClassRegistrar tilesplitViewClass({ TilesplitView::className, HVSaverView::className, "",
    [](const platform::Value& arguments) -> platform::ObjectRef {
        auto parsed = platform::ScreenSaverView::parseInitializerArguments(arguments);
        return parsed ? TilesplitView::make(parsed->frame, parsed->isPreview) : nullptr;
    },
    {} });

} // namespace

std::shared_ptr<TilesplitView> TilesplitView::make(platform::Rect frame, bool isPreview)
{
    auto saver = HVEffectSaverLocator::locate(&imageAnchor);
    if (!saver)
        return nullptr;
    return make(frame, isPreview, saver->context, std::move(saver->defaults));
}

std::shared_ptr<TilesplitView> TilesplitView::make(platform::Rect frame, bool isPreview, const HVSaverContext& context,
    std::shared_ptr<platform::UserDefaults> defaults)
{
    if (!defaults)
        return nullptr;
    const TilesplitSettings settings([&defaults](const std::string& key) { return defaults->objectForKey(key); });
    auto live = std::make_shared<TilesplitRenderer>(settings);
    // Captures always draw with the default settings.
    auto capture = std::make_shared<TilesplitRenderer>();
    return HVSaverView::make<TilesplitView>(frame, isPreview, context, std::move(defaults), std::move(live), std::move(capture));
}

} // namespace hv
