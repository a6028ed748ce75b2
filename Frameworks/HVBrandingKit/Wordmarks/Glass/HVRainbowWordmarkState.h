#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/RandomNumberGenerator.h"

#include <cstdint>
#include <functional>
#include <map>

namespace hv {

// The finish a wordmark is shown in, with a replaceable rule for the next
// one. The state never applies the rule itself: a holder that wants a new
// finish sets `finish` to what `choose` returns. [main thread]
class HV_EXPORT HVRainbowWordmarkState {
public:
    // Told before every assignment of the finish, the same value included,
    // with the finish about to be shown.
    using Observer = std::function<void(HVRainbowGlassFinish newFinish)>;
    using ObserverToken = std::uint64_t;

    HVRainbowWordmarkState();
    HVRainbowWordmarkState(const HVRainbowWordmarkState&) = delete;
    HVRainbowWordmarkState& operator=(const HVRainbowWordmarkState&) = delete;

    HVRainbowGlassFinish finish() const { return m_finish; }
    void setFinish(HVRainbowGlassFinish finish);

    std::function<HVRainbowGlassFinish()> choose;

    ObserverToken addObserver(Observer observer);
    void removeObserver(ObserverToken token);

    // The default rule: one of the eight finishes, each with probability
    // 1/8; it may repeat the finish on show.
    static HVRainbowGlassFinish randomFinish(platform::RandomNumberGenerator& generator);

private:
    HVRainbowGlassFinish m_finish = HVRainbowGlassFinish::violet;
    std::map<ObserverToken, Observer> m_observers;
    ObserverToken m_nextToken = 1;
};

} // namespace hv
