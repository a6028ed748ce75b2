#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/StringsTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace hv {

// The texts of the skin and velvet settings views: the "Tintshell" strings
// table of the framework's own bundle, read once per lookup object, with the
// English text as the key and the fallback. [main thread]
class HV_EXPORT HVTintshellStrings {
public:
    HVTintshellStrings();

    std::string text(std::string_view english) const;

private:
    std::optional<platform::StringsTable> m_table;
};

} // namespace hv
