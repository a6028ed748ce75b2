#pragma once

#include "Platform/Graphics/Image.h"

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

namespace hv {

// Cropped cells of a sprite sheet by key, least recently used dropped first
// once `capacity` cells are held. Effects that move their source rectangles
// by fractions of a point make a new key for nearly every frame; without the
// bound a saver left running for hours would keep every one of them.
// [main thread] Owned by its sheet; not locked.
class HVSpriteCropCache {
public:
    explicit HVSpriteCropCache(std::size_t capacity);

    // The cell stored under the key, now the most recently used; empty when none.
    std::optional<platform::Image> find(const std::string& key);
    // Stores (or replaces) the cell as the most recently used, dropping the
    // least recently used one when the cache is full.
    void insert(const std::string& key, platform::Image cell);

    bool contains(const std::string& key) const { return m_index.contains(key); }
    std::size_t size() const { return m_index.size(); }
    std::size_t capacity() const { return m_capacity; }

private:
    using Entry = std::pair<std::string, platform::Image>;

    std::size_t m_capacity;
    std::list<Entry> m_entries; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

} // namespace hv
