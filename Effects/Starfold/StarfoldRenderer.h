#pragma once

#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/Graphics/Text/TextStamp.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Bundle;
}

namespace hv {

// A flight through space: white glyphs, mostly periods and now and then a
// star dingbat, fly from the centre to the edge of the screen, fading in as
// they leave the centre. Motion runs on a fixed clock of 30 ticks per second,
// so the frame rate changes only how smoothly the flight is drawn. Every frame
// is computed from the tick and the seed alone. [main thread]
class StarfoldRenderer final : public HVEffectRenderer {
public:
    // Ticks per second of the flight, whatever the frame rate.
    static constexpr std::int64_t ticksPerSecond = 30;
    // A star fades in over the first this many steps of its flight.
    static constexpr std::uint64_t fadeInSteps = 12;

    // Whether the font alone has a glyph for the text (one character).
    using GlyphCheck = std::function<bool(const platform::Font& font, std::string_view text)>;

    struct DrawableGlyph {
        std::string text;
        platform::Font font;
    };

    // Where one star is at a moment of the flight.
    struct Star {
        double angle = 0;          // direction from the centre, radians
        std::uint64_t period = 0;  // units of progress from centre to edge, 450...1049
        std::uint64_t phase = 0;   // offset into the period, 0 ..< period
        std::uint64_t cycle = 0;   // completed flights
        std::uint64_t age = 0;     // progress into the current flight, 0 ..< period
        double reach = 0;          // distance from the centre to the edge in the star's direction
        std::string glyph;         // the glyph asked for, before any substitution
        platform::Point position;
        double alpha = 0;
    };

    // Never fails: the renderer loads nothing; fonts are made while drawing.
    static std::shared_ptr<StarfoldRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    StarfoldRenderer(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    StarfoldRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    // The 30 dingbats a star shows now and then, one character each.
    static const std::array<std::string_view, 30>& characters();

    // The text unchanged with `font` when the font can draw it, otherwise the
    // period with `fallback`: for an empty text, the system's last-resort
    // font, or a font without a glyph for any of its characters.
    static DrawableGlyph drawableGlyph(std::string_view text, const platform::Font& font, const platform::Font& fallback);
    static DrawableGlyph drawableGlyph(std::string_view text, const platform::Font& font, const platform::Font& fallback, const GlyphCheck& check);

    // floor(tick * speed / 100) without forming the product.
    static std::uint64_t progress(std::uint64_t tick, std::int64_t speed);
    // max(6, min(width, height) * 12 / 800).
    static double fontSize(platform::Rect rect);
    // Star `index` of the frame's seed at `progress` in `rect`.
    static Star star(platform::Rect rect, std::uint64_t seed, std::uint64_t index, std::uint64_t progress);

    void render(platform::Rect in, const HVFrame& frame) override;

    // Glyphs drawn by the most recent render.
    std::int64_t starsDrawn() const { return m_starsDrawn; }
    void setStarsDrawn(std::int64_t count) { m_starsDrawn = count; }
    // The saver bundle, kept for diagnostics.
    const std::shared_ptr<platform::Bundle>& bundle() const { return m_bundle; }

    // Replaces the font's own glyph check (tests give fonts that lack glyphs).
    void setGlyphCheck(GlyphCheck check);

private:
    struct ResolvedGlyph {
        std::string text; // the glyph drawn: the one asked for, or the period
        // Drawn once in white and stamped for every star: nearly every
        // frame shows the same few glyphs hundreds of times.
        platform::TextStamp stamp;
    };
    // The system font at `size`, or "Helvetica" when there is none.
    static std::optional<platform::Font> baseFont(double size);
    static platform::Font fontFor(const std::string& glyph, const platform::Font& base);
    ResolvedGlyph& resolve(const std::string& glyph, const platform::Font& base);
    // The base font at `size`, made again only when the size changes.
    const std::optional<platform::Font>& baseFontOfSize(double size);
    void reportMissingGlyph();

    std::int64_t m_starsDrawn = 0;
    std::shared_ptr<platform::Bundle> m_bundle;
    bool m_reportedMissingGlyph = false;
    GlyphCheck m_glyphCheck;
    // Font choice, glyph check and measured size of each glyph at the font
    // size of the last frame. A lookup table, not picture state: a frame draws
    // the same with it or without it.
    double m_resolvedSize = 0;
    std::map<std::string, ResolvedGlyph, std::less<>> m_resolved;
    double m_baseFontSize = 0;
    std::optional<platform::Font> m_baseFont;
};

} // namespace hv
