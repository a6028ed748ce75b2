#include "tests/Effects/EffectTestSupport.h"

#include "HVCoreScreenSaver/About/HVEffectControlLists.h"
#include "Platform/Loader/DynamicLoader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>

namespace hv::EffectSettingsListsTests {
namespace {

// Every effect of the build: the settings list its own image exports and the
// core's copy (for the about sheet) are compiled from one source, so they are
// two objects with equal contents.
TEST(EffectSettingsLists, EveryEffectImageAgreesWithTheCoresCopy)
{
    const std::vector<std::string> effects = HVEffectControlLists::effects();
    ASSERT_FALSE(effects.empty());
    for (const std::string& effect : effects) {
        SCOPED_TRACE(effect);
        auto handle = platform::DynamicLoader::open(effects::test::builtEffectImage(effect).string());
        ASSERT_TRUE(handle.hasValue());
        using Accessor = const std::vector<HVControl>* (*)();
        auto accessor = reinterpret_cast<Accessor>(dlsym(handle.value(), ("hvEffectControls" + effect).c_str()));
        ASSERT_NE(accessor, nullptr);
        const std::vector<HVControl>* own = accessor();
        const std::vector<HVControl>* core = HVEffectControlLists::controls(effect);
        ASSERT_TRUE(own && core);
        EXPECT_NE(own, core);
        ASSERT_EQ(own->size(), core->size());
        for (std::size_t i = 0; i < core->size(); ++i) {
            const HVControl& a = (*own)[i];
            const HVControl& b = (*core)[i];
            EXPECT_TRUE(a.key == b.key && a.title == b.title && a.kind == b.kind && a.initial == b.initial && a.initialText == b.initialText
                && a.zeroIsMissing == b.zeroIsMissing && a.offset == b.offset && a.suffix == b.suffix)
                << b.key;
        }
        EXPECT_TRUE(std::any_of(core->begin(), core->end(), [&](const HVControl& c) { return c.key == effect + "FrameRate"; }))
            << "no frame-rate control";
    }
}

} // namespace
} // namespace hv::EffectSettingsListsTests
