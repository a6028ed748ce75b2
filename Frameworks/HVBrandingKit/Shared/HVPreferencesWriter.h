#pragma once

#include "Platform/Foundation/DefaultsWriter.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class UserDefaults;
}

namespace hv {

// How a preferences model hands its keys to the host: one call of `write`
// per pair, then `finish` once for the whole change, so storage that saves
// as a whole (a defaults object) keeps every key of one change together or
// none of them. [main thread]
struct HV_EXPORT HVPreferencesWriter {
    platform::DefaultsWriter write;
    std::function<void()> finish;

    using Pairs = std::vector<std::pair<std::string, platform::Value>>;

    // Hands over the pairs one by one, in their order, then finishes.
    void operator()(const Pairs& pairs) const;
    void operator()(const platform::Value::Dictionary& pairs) const;

    // A writer into a defaults object, which it holds for its life: each
    // pair is set as the value it is and the defaults are written out once
    // per change. A pair the defaults cannot keep is dropped.
    static HVPreferencesWriter forDefaults(std::shared_ptr<platform::UserDefaults> defaults);
};

} // namespace hv
