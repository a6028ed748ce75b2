/*
 * Keeps a list in order of use and an index of iterators into it, changed together.
 */
#include "HVCoreScreenSaver/Drawing/HVSpriteCropCache.h"

#include <algorithm>

namespace hv {

// At least one, so insert() never evicts from an empty list.
HVSpriteCropCache::HVSpriteCropCache(std::size_t capacity)
    : m_capacity(std::max<std::size_t>(capacity, 1))
{
}

std::optional<platform::Image> HVSpriteCropCache::find(const std::string& key)
{
    auto found = m_index.find(key);
    if (found == m_index.end())
        return std::nullopt;
    // Splicing relinks the node, so the iterator in the index stays valid.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->second;
}

void HVSpriteCropCache::insert(const std::string& key, platform::Image cell)
{
    if (auto found = m_index.find(key); found != m_index.end()) {
        found->second->second = std::move(cell);
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return;
    }
    if (m_index.size() >= m_capacity) {
        // The index goes first, since the key is read from the entry about to be dropped.
        m_index.erase(m_entries.back().first);
        m_entries.pop_back();
    }
    m_entries.emplace_front(key, std::move(cell));
    m_index.emplace(key, m_entries.begin());
}

} // namespace hv
