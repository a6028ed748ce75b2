/*
 * Keeps a glass wordmark in the finish held by a shared state, from construction until the
 * destructor ends the observation.
 */
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutRainbowWordmark.h"

namespace hv {

namespace {

// A null state is replaced by a new one, so the constructor and destructor can use m_state without
// checking it.
std::shared_ptr<HVRainbowWordmarkState> stateOrFresh(std::shared_ptr<HVRainbowWordmarkState> state)
{
    return state ? std::move(state) : std::make_shared<HVRainbowWordmarkState>();
}

} // namespace

HVAboutRainbowWordmark::HVAboutRainbowWordmark(std::string text, std::shared_ptr<HVRainbowWordmarkState> state, platform::Rect frame)
    : HVRainbowWordmark(std::move(text), HVRainbowGlassFinish::violet, false, frame)
    , m_state(stateOrFresh(std::move(state)))
{
    setFinish(m_state->finish());
    m_token = m_state->addObserver([this](HVRainbowGlassFinish finish) { setFinish(finish); });
}

HVAboutRainbowWordmark::~HVAboutRainbowWordmark()
{
    m_state->removeObserver(m_token);
}

} // namespace hv
