/*
 * Looks effects up by exact name in a generated table that carries no count: both functions walk
 * it in table order until an entry whose effect name is null.
 */
#include "HVCoreScreenSaver/About/HVEffectControlLists.h"

#include "HVEffectControlListsTable.inc"

namespace hv {

const std::vector<HVControl>* HVEffectControlLists::controls(std::string_view effect)
{
    for (const Entry* entry = generatedEffectControlLists; entry->effect; ++entry) {
        if (effect == entry->effect)
            return &entry->controls();
    }
    return nullptr;
}

std::vector<std::string> HVEffectControlLists::effects()
{
    std::vector<std::string> names;
    for (const Entry* entry = generatedEffectControlLists; entry->effect; ++entry)
        names.emplace_back(entry->effect);
    return names;
}

} // namespace hv
