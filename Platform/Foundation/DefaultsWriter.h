#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Value.h"

#include <functional>
#include <memory>
#include <string_view>

namespace platform {

class UserDefaults;

// The writer a host hands to a preferences model: each pair goes into the
// defaults object as the value it is (a Boolean stays a Boolean, never a
// number) and the defaults are written out at once, as the models have no
// save step of their own. A value the defaults cannot keep is dropped.
// [main thread]
using DefaultsWriter = std::function<void(std::string_view key, const Value& value)>;

// The writer holds `defaults` for as long as it lives.
HV_EXPORT DefaultsWriter makeDefaultsWriter(std::shared_ptr<UserDefaults> defaults);

} // namespace platform
