#pragma once

#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/Foundation/Export.h"

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Bundle;
class UserDefaults;
}

namespace hv {

// How an effect view finds the saver it is installed in. An effect image sits
// in <X>.saver/Contents/PlugIns/<Y>.bundle; the saver bundle is three path
// components above the effect bundle. Every effect view starts here, so the
// walk and its checks live once, in the core. [main thread]
struct HV_EXPORT HVEffectSaverLocator {
    HVEffectSaverLocator() = delete;

    // Opens the defaults an effect keeps its settings in, for its saver; null
    // when the platform gives none.
    using DefaultsOpener = std::function<std::shared_ptr<platform::UserDefaults>(const HVSaverContext& context)>;

    struct Saver {
        HVSaverContext context;
        std::shared_ptr<platform::UserDefaults> defaults;
    };

    // The saver bundle enclosing `effectBundle`, or null. Removing three
    // components from any bundle path would give some folder; it is the saver
    // only when the effect bundle is a `.bundle` that really is one of that
    // folder's Contents/PlugIns, so an effect image loaded from anywhere else
    // (a build folder, a bundle nested elsewhere in an unrelated saver) finds
    // no saver instead of adopting an unrelated one.
    static std::shared_ptr<platform::Bundle> enclosingSaverBundle(const platform::Bundle& effectBundle);

    // The saver of the effect image that contains `imageAddress` (the address
    // of anything defined in that image), its context and its defaults
    // (`open`, by default the screen-saver defaults of the context's
    // preference domain). Nothing when the image is in no bundle, the saver
    // cannot be found or opened, it has no bundle identifier, or no defaults
    // are given. Nothing is reported: the entry reports the view it did not get.
    static std::optional<Saver> locate(const void* imageAddress, const DefaultsOpener& open = {});

    // The screen-saver defaults of the context's preference domain.
    static std::shared_ptr<platform::UserDefaults> saverDefaults(const HVSaverContext& context);
};

} // namespace hv
