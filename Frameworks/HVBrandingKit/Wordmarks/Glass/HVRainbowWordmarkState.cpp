/*
 * Keeps the current finish and tells observers of a new one before storing it, so finish() still
 * returns the old value during their calls.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkState.h"

#include "Platform/Foundation/SystemRandomNumberGenerator.h"

namespace hv {

HVRainbowWordmarkState::HVRainbowWordmarkState()
    : choose([] {
        platform::SystemRandomNumberGenerator generator;
        return randomFinish(generator);
    })
{
}

void HVRainbowWordmarkState::setFinish(HVRainbowGlassFinish finish)
{
    // An observer may remove itself (or another) while it is told.
    const auto observers = m_observers;
    // Going through the copy, an observer removed during this round is still called, and one added
    // waits for the next.
    for (const auto& [token, observer] : observers) {
        if (observer)
            observer(finish);
    }
    m_finish = finish;
}

HVRainbowWordmarkState::ObserverToken HVRainbowWordmarkState::addObserver(Observer observer)
{
    // Tokens only count up, so a removed observer's token is not handed out again.
    const auto token = m_nextToken++;
    m_observers.emplace(token, std::move(observer));
    return token;
}

void HVRainbowWordmarkState::removeObserver(ObserverToken token)
{
    m_observers.erase(token);
}

HVRainbowGlassFinish HVRainbowWordmarkState::randomFinish(platform::RandomNumberGenerator& generator)
{
    const auto& cases = HVRainbowGlassFinishCases::allCases();
    return cases[platform::randomBelow(generator, cases.size())];
}

} // namespace hv
