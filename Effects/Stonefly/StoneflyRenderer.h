#pragma once

#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"
#include "Stonefly/StoneflyFrameBank.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

// Rocks of three sizes and, optionally, flying saucers cross the black sky
// from just outside one side to just outside the opposite side along random
// cubic curves, tumbling or spinning through their frames. Sixteen flights
// run at once, staggered; each flight is a function of its slot, its flight
// number and the seed, so any frame can be drawn again. The frame images are
// the only state, and the renderers of one saver share them; each renderer
// keeps only the bitmaps it lays frames into to draw them. [main thread]
class StoneflyRenderer final : public HVEffectRenderer {
public:
    struct Bank {
        const char* name;
        std::int64_t frames;
    };
    static constexpr std::array<Bank, 4> banks { Bank { "Ast_huge", 36 }, Bank { "Ast_med", 44 }, Bank { "Ast_tiny", 36 },
        Bank { "Saucer", 9 } };
    static constexpr int slots = 16;
    static constexpr std::uint64_t slotStagger = 23;
    static constexpr std::uint64_t slotSeedStride = 7919;
    static constexpr std::uint64_t flightSeedStride = 0xD1B54A32D192ED03;

    // Where one flight is at a tick: which image, and the rectangle it is drawn in.
    struct Flight {
        std::size_t bank = 0;
        std::int64_t frame = 0; // 0 ..< the bank's frame count
        std::uint64_t number = 0;
        std::uint64_t position = 0; // ticks into the flight
        std::uint64_t period = 0;
        platform::Point start, end;
        platform::Rect drawn;
    };

    // Null, after one "spriteFrameUnavailable" failure event naming the first
    // frame that cannot be used, when any of the 125 frame images is missing,
    // unreadable or has no drawable size.
    static std::shared_ptr<StoneflyRenderer> make(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    StoneflyRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;
    ~StoneflyRenderer() override;

    // The resource of frame `number` (from 1) of a bank, below Resources: "Ast_med.anim/Ast_med.7.tiff".
    static std::string framePath(std::size_t bank, std::int64_t number);
    // The frame shown `position` ticks into a flight that starts at `first`,
    // stepping forwards or backwards through `count` frames; always 0 ..< count.
    static std::int64_t animationFrame(std::int64_t first, std::uint64_t position, bool backwards, std::int64_t count);
    // The sprite scale on a rectangle: 1 per 500 of height or 800 of width, at least 0.1.
    static double scale(platform::Rect rect);

    // Slot `slot` at `tick`; empty while the slot has not started.
    std::optional<Flight> flight(int slot, std::uint64_t tick, std::uint64_t seed, platform::Rect rect) const;

    void render(platform::Rect in, const HVFrame& frame) override;

    // A frame as it was decoded.
    platform::Image image(std::size_t bank, std::int64_t frame) const;
    // A bank's frames as held: the same for every renderer of one saver.
    const StoneflyFrameBank& frameBank(std::size_t bank) const { return (*m_frames)[bank]; }

private:
    using FrameBanks = std::array<StoneflyFrameBank, 4>;
    // Every bank's frames, or null after reporting the first that cannot be used.
    static std::shared_ptr<const FrameBanks> loadFrames(const std::shared_ptr<platform::Bundle>& bundle);
    StoneflyRenderer(std::shared_ptr<const FrameBanks> frames, const HVPreferences::Reader& read);

    // Shared with the saver's other renderer: the same files, decoded once.
    const std::shared_ptr<const FrameBanks> m_frames;
    // Where this renderer lays each bank's frames to draw them.
    std::array<StoneflyFrameBank::Canvas, 4> m_canvases;
};

} // namespace hv
