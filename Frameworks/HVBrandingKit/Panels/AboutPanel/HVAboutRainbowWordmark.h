#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkState.h"
#include "Platform/Foundation/Export.h"

#include <memory>
#include <string>

namespace hv {

// A glass wordmark bound to a state: it shows the text in the state's
// finish, without the stronger light body, and follows every assignment of
// the finish. The view keeps the state alive and stops observing it when it
// goes away. [main thread]
class HV_EXPORT HVAboutRainbowWordmark : public HVRainbowWordmark {
public:
    static constexpr const char* className = "HVAboutRainbowWordmark";

    HVAboutRainbowWordmark(std::string text, std::shared_ptr<HVRainbowWordmarkState> state, platform::Rect frame = {});
    ~HVAboutRainbowWordmark() override;

    std::string runtimeClassName() const override { return className; }

    const std::shared_ptr<HVRainbowWordmarkState>& state() const { return m_state; }

private:
    std::shared_ptr<HVRainbowWordmarkState> m_state;
    HVRainbowWordmarkState::ObserverToken m_token = 0;
};

} // namespace hv
