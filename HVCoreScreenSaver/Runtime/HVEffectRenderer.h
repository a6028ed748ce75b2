#pragma once

#include "AboutContent/Shared/HVControl.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "HVCoreScreenSaver/Runtime/HVSaverRenderer.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Color.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class GraphicsContext;
}

namespace hv {

// The base of every configured effect's renderer: it holds the validated
// settings and answers the rate and sound questions the saver view asks.
// Effects derive from it and override what they need; every member below
// except rateKey() is reached through the most derived override.
// The saver view that created a renderer owns it; the renderer owns its
// preferences and nothing else. [main thread]
class HV_EXPORT HVEffectRenderer : public HVSaverRenderer {
public:
    // Builds the preferences from the list and the reader. Does not call reset().
    HVEffectRenderer(std::vector<HVControl> controls, std::string rateKey, const HVPreferences::Reader& read);
    ~HVEffectRenderer() override;

    virtual const HVPreferences& preferences() const;
    // Stores the new values, then calls reset(): a renderer drops what it
    // derived from the old settings.
    virtual void setPreferences(HVPreferences preferences);
    // Changes the values in place and then calls reset(). When `change`
    // throws, nothing is stored and reset() is not called.
    virtual void modifyPreferences(const std::function<void(HVPreferences&)>& change);

    // Key of the control whose value is the frame rate.
    const std::string& rateKey() const { return m_rateKey; }

    // max(preferences[rateKey], 1); 1 when no control has the rate key.
    std::int64_t framesPerSecond() const override;
    // Draws nothing: the saver view has already filled the rectangle with black.
    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override;
    // Called once on the capture renderer right after it was made.
    virtual void prepareForCapture();

    // Resource names of every sound the renderer may play.
    virtual std::vector<std::string> soundNames() const;
    virtual bool soundEnabled() const;
    // SoundVolumePercent / 100; 0 when the list has no volume control.
    virtual float soundVolume() const;
    // A sound to keep looping, if any.
    virtual std::optional<std::string> loopSound() const;
    // Fewest frames between two plays of one sound: framesPerSecond / 8, at least 1.
    virtual std::int64_t soundCooldown() const;
    // The sounds that start at this frame.
    virtual std::vector<std::string> sounds(platform::Rect in, const HVFrame& frame);

protected:
    // Fills `rect` with the background colour (black unless an effect says
    // otherwise) using the context's current compositing operation, leaving
    // the context's state as it was. Every effect's frame starts here.
    static void fillBackground(platform::GraphicsContext& context, platform::Rect rect,
        const platform::Color& color = platform::Color::black());
    // The opening of every frame: no drawing on a rectangle that is not
    // valid or without a current context (null then); otherwise the
    // rectangle is filled with `background` and the current context returned.
    static platform::GraphicsContext* beginFrame(platform::Rect rect,
        const platform::Color& background = platform::Color::black());

private:
    HVPreferences m_preferences;
    const std::string m_rateKey;
};

} // namespace hv
