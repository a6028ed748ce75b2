#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace hv {

// The subscribers of one published value of a model: each is told of every
// publication, in the order it subscribed. A subscriber may unsubscribe (or
// subscribe another) while being told; the publication in progress still
// reaches the list it started with. [main thread]
template<typename... Arguments>
class HVObserverList {
public:
    using Observer = std::function<void(Arguments...)>;
    using Token = std::uint64_t;

    Token add(Observer observer)
    {
        const Token token = m_next++;
        m_observers.emplace(token, std::move(observer));
        return token;
    }
    void remove(Token token) { m_observers.erase(token); }

    void notify(const Arguments&... arguments) const
    {
        const auto observers = m_observers;
        for (const auto& [token, observer] : observers)
            observer(arguments...);
    }

private:
    std::map<Token, Observer> m_observers;
    Token m_next = 1;
};

} // namespace hv
