/*
 * Registers the fixture's three classes with the object runtime and builds the working view. Its
 * factory parses the arguments, makes a context from the surrounding bundle, and then creates the
 * view; if either of the first two steps fails, the result is null.
 */
#include "FixtureSaverView.h"

#include "FixtureRenderer.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"

namespace fixture {

namespace {

const platform::ClassRegistrar fixtureViewClass({ FixtureSaverView::className, hv::HVSaverView::className, "",
    [](const platform::Value& arguments) -> platform::ObjectRef { return FixtureSaverView::make(arguments); }, {} });

// Instantiation succeeds here, so a host notices the problem only by checking what kind of object
// it got.
const platform::ClassRegistrar notAViewClass({ FixtureSaverView::notAViewClassName, platform::Object::rootClassName, "",
    [](const platform::Value&) -> platform::ObjectRef { return std::make_shared<platform::Object>(); }, {} });

// The superclass is right, so the failure shows only when an instance is asked for.
const platform::ClassRegistrar noViewClass({ FixtureSaverView::noViewClassName, hv::HVSaverView::className, "",
    [](const platform::Value&) -> platform::ObjectRef { return nullptr; }, {} });

} // namespace

std::shared_ptr<FixtureSaverView> FixtureSaverView::make(const platform::Value& arguments)
{
    auto parsed = platform::ScreenSaverView::parseInitializerArguments(arguments);
    if (!parsed)
        return nullptr;
    // The address of this very function picks the bundle that holds this image, not that of the
    // host program.
    auto context = hv::HVSaverContext::make(platform::Bundle::bundleContainingAddress(reinterpret_cast<const void*>(&FixtureSaverView::make)));
    if (!context)
        return nullptr;
    return hv::HVSaverView::make<FixtureSaverView>(parsed->frame, parsed->isPreview, *context,
        std::make_shared<FixtureRenderer>(), std::make_shared<FixtureRenderer>(), hv::HVSaverView::randomSeed());
}

} // namespace fixture
