#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace hv {

// What renderers load from their saver's files (sprite sheets, animation
// frames), held once however many of them hold it: a saver's live and
// capture renderers load the same files, and each would otherwise keep a
// decoded copy of its own. Holds what it made weakly, so a thing goes with
// its last holder and a later load reads the file again. A failed load is
// not remembered. [any thread]
template<typename T>
class HVSharedLoads {
public:
    // What is held under `key` (a file's path), or what `make` makes now:
    // null when it cannot be made.
    template<typename Make>
    std::shared_ptr<T> load(const std::string& key, Make&& make)
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_held, [](const auto& entry) { return entry.second.expired(); });
        if (const auto found = m_held.find(key); found != m_held.end()) {
            if (auto held = found->second.lock())
                return held;
        }
        std::shared_ptr<T> made = make();
        if (made)
            m_held[key] = made;
        return made;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::weak_ptr<T>> m_held;
};

} // namespace hv
