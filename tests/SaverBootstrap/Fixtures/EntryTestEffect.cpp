// A small effect for the entry's tests, built in several variants (one image
// each) that drive the entry's loading paths:
//   HV_TEST_EFFECT_VIEW              a screen-saver view that fills its bounds blue
//   HV_TEST_EFFECT_NOT_A_VIEW        the principal class is a plain object
//   HV_TEST_EFFECT_RETURNS_NOTHING   the initializer returns nothing
//   HV_TEST_EFFECT_REPORTS_FAILURE   it reports a failure through the core, then returns nothing

#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"

#include <filesystem>

namespace {

using platform::Value;

constexpr const char* principalClass = "TestEffectView";

class TestEffectView : public platform::ScreenSaverView {
public:
    using ScreenSaverView::ScreenSaverView;
    std::string runtimeClassName() const override { return principalClass; }
    void drawRect(platform::Rect) override
    {
        if (auto* context = platform::GraphicsContext::current()) {
            context->setFillColor(platform::Color::rgb(0, 0, 1));
            context->fillRect(bounds());
        }
    }
};

#if defined(HV_TEST_EFFECT_REPORTS_FAILURE)
const int anchor = 0;

// The saver bundle three folders up from this effect's own bundle.
std::shared_ptr<platform::Bundle> saverBundle()
{
    auto own = platform::Bundle::bundleContainingAddress(&anchor);
    if (!own)
        return nullptr;
    return platform::Bundle::open(std::filesystem::path(own->bundlePath()).parent_path().parent_path().parent_path().string());
}
#endif

platform::ObjectRef make(const Value& arguments)
{
    auto parsed = platform::ScreenSaverView::parseInitializerArguments(arguments);
    if (!parsed)
        return nullptr;
#if defined(HV_TEST_EFFECT_VIEW)
    return std::make_shared<TestEffectView>(parsed->frame, parsed->isPreview);
#elif defined(HV_TEST_EFFECT_NOT_A_VIEW)
    return std::make_shared<platform::Object>();
#elif defined(HV_TEST_EFFECT_REPORTS_FAILURE)
    hv::HVDiagnostics::failure(saverBundle(), { .category = "resources", .reason = "spriteSheetUnreadable", .resource = "Sprites.png",
                                                .action = "reject-renderer-use-local-failsafe", .error = {}, .detail = "test" });
    return nullptr;
#else
    return nullptr;
#endif
}

const platform::ClassRegistrar registrar({
    principalClass,
#if defined(HV_TEST_EFFECT_NOT_A_VIEW)
    platform::Object::rootClassName,
#else
    platform::ScreenSaverView::className,
#endif
    "",
    make,
    {
        { "hvSaverImplementationDiagnosticsV1", [](platform::Object&, const Value&) { return Value(Value::Dictionary { { "effect", Value("test") } }); } },
        { "hvSaverCaptureFrameV1:", [](platform::Object&, const Value& request) -> Value {
             // A request {"reply": "text"} answers with a text, to exercise a bad reply.
             if (request.find("reply"))
                 return Value("not a dictionary");
             return Value(Value::Dictionary { { "schema", Value(1) }, { "ok", Value(true) } });
         } },
    },
});

} // namespace
