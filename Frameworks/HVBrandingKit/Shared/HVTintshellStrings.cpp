/*
 * When the table's file is missing or unreadable, or has no entry for a key, text returns the key
 * itself, so views built on it still show readable English.
 */
#include "Frameworks/HVBrandingKit/Shared/HVTintshellStrings.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"

namespace hv {

HVTintshellStrings::HVTintshellStrings()
{
    if (const auto path = HVBrandingResources::resourcePath("Tintshell", "strings")) {
        if (auto table = platform::StringsTable::readFile(*path))
            m_table = std::move(*table);
    }
}

std::string HVTintshellStrings::text(std::string_view english) const
{
    if (m_table) {
        if (auto found = m_table->lookup(english))
            return *found;
    }
    return std::string(english);
}

} // namespace hv
