#pragma once

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Export.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace hv {

// The host application's main bundle and its default strings table, where
// the about panel, its window and its icon look their texts up.
namespace HVHostBundle {

// The bundle enclosing the running program, or the program's folder when it
// lives in none (a plain tool); null when the program cannot be found.
HV_EXPORT std::shared_ptr<platform::Bundle> main();

// The default table's text for `key`; the key itself without an entry.
HV_EXPORT std::string localizedString(std::string_view key);

// The default table's translation of the template `key` (its own English
// text) with the arguments put in; a translation whose placeholders differ
// from the key's gives way to the key.
HV_EXPORT std::string localizedFormat(std::string_view key, std::span<const std::string> arguments);

} // namespace HVHostBundle

} // namespace hv
