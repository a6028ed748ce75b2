#pragma once

#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapContext;
class Bundle;
}

namespace hv {

class DuskwatchEyes;

// Pairs of glowing eyes open in the dark at random places, each in its own
// colour, linger, blink shut and vanish, while crickets chirp and now and
// then the creature whose eyes just appeared calls. Every pair is a function
// of its arrival number and the seed; one function decides both what a frame
// shows and what it sounds. The only state is a cache of tinted eye images,
// which depends on nothing but the sheet. [main thread]
class DuskwatchRenderer final : public HVEffectRenderer {
public:
    static constexpr const char* sheetName = "EyesBig.tiff";
    static constexpr double cellPoints = 64;
    static constexpr int kinds = 5;
    static constexpr int stages = 3;
    static constexpr int tints = 16;
    static constexpr std::uint64_t pairSeedStride = 0xD1B54A32D192ED03;

    // Everything about one pair of eyes, drawn from its own generator in this order.
    struct Pair {
        std::int64_t kind = 0; // sprite row and call
        bool calls = false;    // one pair in three calls as it arrives
        std::int64_t tint = 0;
        double u = 0, v = 0;   // position fractions
        std::int64_t life = 0; // ticks it stays open
    };

    // Null, after the sheet's own failure event, when the eye sheet cannot be opened.
    static std::shared_ptr<DuskwatchRenderer> make(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    DuskwatchRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;
    ~DuskwatchRenderer() override;

    static Pair pair(std::uint64_t arrival, std::uint64_t seed, std::int64_t linger);
    // The blink stage at `age` ticks of a pair that lives `life`: 2 shut,
    // 1 half shut, 0 open; empty once the pair has gone.
    static std::optional<std::int64_t> stage(std::uint64_t age, std::int64_t life);
    // The first arrival that may still be visible at `latest` with these settings.
    static std::uint64_t firstVisibleArrival(std::uint64_t latest, std::int64_t appear, std::int64_t linger);
    // The side of a pair's square on a rectangle.
    static double eyeSize(platform::Rect rect);
    // The sheet cell of a stage and kind.
    static platform::Rect cell(std::int64_t stage, std::int64_t kind);

    std::vector<std::string> soundNames() const override;
    bool soundEnabled() const override;
    std::optional<std::string> loopSound() const override;
    std::int64_t soundCooldown() const override;
    std::vector<std::string> sounds(platform::Rect in, const HVFrame& frame) override;
    void render(platform::Rect in, const HVFrame& frame) override;

    const DuskwatchEyes& eyes() const { return *m_eyes; }
    std::size_t tintedCount() const { return m_tinted.size(); }
    // The bytes of the tinted pairs' pixels held.
    std::size_t tintedBytes() const;

private:
    // A tinted pair of eyes as kept: the inked part of its square, drawn
    // as the cut-out of the square it is.
    struct Tinted {
        std::unique_ptr<platform::BitmapContext> part;
        platform::ImageCutout square;
    };

    DuskwatchRenderer(std::shared_ptr<const DuskwatchEyes> eyes, const HVPreferences::Reader& read);
    // The eyes of a kind and stage in a tint at `pixels` a side, made once
    // per size.
    const Tinted* tinted(std::int64_t kind, std::int64_t stage, std::int64_t tint, int pixels);

    // The sheet's eyes, all a tinted image is made from.
    const std::shared_ptr<const DuskwatchEyes> m_eyes;
    // Each tinted pair of eyes only at the pixel size it is drawn at, so a
    // frame copies them instead of filtering every pair down anew; kept as a
    // bitmap, which is drawn from as it stands, and only its inked part:
    // the square is mostly clear around the eyes.
    std::map<std::int64_t, Tinted> m_tinted;
};

} // namespace hv
