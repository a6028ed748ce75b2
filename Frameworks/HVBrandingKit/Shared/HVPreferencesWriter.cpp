/*
 * Sends preference pairs to a write function in their order, then calls a finish function once;
 * either may be empty and is then skipped.
 */
#include "Frameworks/HVBrandingKit/Shared/HVPreferencesWriter.h"

#include "Platform/Foundation/UserDefaults.h"

namespace hv {

void HVPreferencesWriter::operator()(const Pairs& pairs) const
{
    if (write) {
        for (const auto& [key, value] : pairs)
            write(key, value);
    }
    if (finish)
        finish();
}

void HVPreferencesWriter::operator()(const platform::Value::Dictionary& pairs) const
{
    (*this)(Pairs(pairs.begin(), pairs.end()));
}

HVPreferencesWriter HVPreferencesWriter::forDefaults(std::shared_ptr<platform::UserDefaults> defaults)
{
    if (!defaults)
        return {};
    // Both functions share ownership of the defaults, which live at least as long as the writer or
    // a copy of it.
    return {
        [defaults](std::string_view key, const platform::Value& value) { (void)defaults->setObject(value, key); },
        [defaults] { (void)defaults->synchronize(); },
    };
}

} // namespace hv
