#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"

#include <cstdint>
#include <optional>

namespace hv {

// A game's glass heading: the glass wordmark (without the stronger light
// body) over a soft black shadow, 1 point below it, that lifts it off the
// board; clicks pass through to the board. [main thread]
class HV_EXPORT HVGameStatusWordmark : public HVRainbowWordmark {
public:
    static constexpr const char* className = "HVGameStatusWordmark";
    static constexpr double shadowOpacity = 0.65;
    static constexpr double shadowRadius = 1.25;
    static constexpr double shadowDrop = 1; // points below the letters

    explicit HVGameStatusWordmark(std::string text, HVRainbowGlassFinish finish = HVRainbowGlassFinish::ice, platform::Rect frame = {});

    std::string runtimeClassName() const override { return className; }

    void drawRect(platform::Rect dirtyRect) override;

private:
    struct ShadowCache {
        const std::uint8_t* source = nullptr; // the glass image the shadow was made from
        int width = 0;
        int height = 0;
        double sigma = 0;
        platform::Image shadow;
        int padding = 0;
    };
    const ShadowCache* shadowFor(const platform::Image& glass, double pixelsPerPoint);

    std::optional<ShadowCache> m_shadow;
};

} // namespace hv
