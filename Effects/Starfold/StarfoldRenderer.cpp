/*
 * Draws stars flying outward as glyphs, working out each star afresh from seed, index and
 * progress. render() converts time to a fixed-rate tick and the tick to progress by the speed
 * setting, then asks star() for each index in turn. resolve() supplies a stamp for the star's
 * glyph, choosing a font and falling back to a period on a cache miss. The stamps are kept between
 * frames but belong to one font size and one glyph check, so they are dropped when either changes.
 */
#include "Starfold/StarfoldRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Starfold/StarfoldConfiguration.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Text/AttributedString.h"
#include "Platform/Graphics/Text/TextLayout.h"
#include "Platform/Graphics/Text/TextStamp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

constexpr std::string_view period = ".";
// The full-width asterisk is drawn in a Japanese face of its own where one is installed.
constexpr std::string_view fullWidthAsterisk = "\xEF\xBC\x8A";
constexpr std::string_view asteriskFontName = "HiraginoSans-W4";
constexpr std::string_view lastResortFontName = "LastResort";

constexpr std::uint64_t starStride = 0x9E3779B9;
constexpr std::uint64_t ageStride = 0x94D049BB;
constexpr std::uint64_t cycleStride = 0xBF58476D;

// Length of the UTF-8 sequence a lead byte starts; 1 for a stray byte, which
// the font check then refuses as malformed.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Whether the font has a glyph for at least one character of the text.
bool anyCharacterDrawable(std::string_view text, const platform::Font& font, const StarfoldRenderer::GlyphCheck& check)
{
    for (std::size_t offset = 0; offset < text.size();) {
        // A sequence cut off at the end of the text is limited to the bytes left: a lone lead byte
        // 0xE2 asks for 3 and gets 1.
        const std::size_t length = std::min(sequenceLength(static_cast<unsigned char>(text[offset])), text.size() - offset);
        if (check(font, text.substr(offset, length)))
            return true;
        offset += length;
    }
    return false;
}

platform::Color starColor(double alpha) { return platform::Color::white().withAlpha(alpha); }

bool fontHasGlyphs(const platform::Font& font, std::string_view text)
{
    return font.hasGlyphs(text);
}

} // namespace

std::shared_ptr<StarfoldRenderer> StarfoldRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<StarfoldRenderer>(std::move(bundle), read);
}

StarfoldRenderer::StarfoldRenderer(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
    : HVEffectRenderer(starfoldControls(), "StarfoldFrameRate", read)
    , m_bundle(std::move(bundle))
{
}

const std::array<std::string_view, 30>& StarfoldRenderer::characters()
{
    // star() repeats this 30 as a literal when it draws an index, so the two must change together.
    static constexpr std::array<std::string_view, 30> glyphs {
        "\u2722", "\u2725", "\u2726", "\u2727", "\u2742", "\u2749", "\u2731", "\u2732", "\u2735", "\u2736",
        "\u2737", "\u2738", "\u272B", "\u272C", "\u156F", "\u2051", "\u2042", "\uFF0A", "\u2739", "\u273A",
        "\u273B", "\u273C", "\u2748", "\u2728", "\u2733", "\u2747", "\u2734", "\u2744", "\u25C9", "\u24C4",
    };
    return glyphs;
}

StarfoldRenderer::DrawableGlyph StarfoldRenderer::drawableGlyph(std::string_view text, const platform::Font& font, const platform::Font& fallback)
{
    return drawableGlyph(text, font, fallback, fontHasGlyphs);
}

StarfoldRenderer::DrawableGlyph StarfoldRenderer::drawableGlyph(std::string_view text, const platform::Font& font, const platform::Font& fallback,
    const GlyphCheck& check)
{
    // An empty check is replaced by the font's own, because calling an empty std::function throws.
    const bool drawable = !text.empty()
        && font.postScriptName().find(lastResortFontName) == std::string::npos
        && anyCharacterDrawable(text, font, check ? check : GlyphCheck(fontHasGlyphs));
    if (!drawable)
        return { std::string(period), fallback };
    return { std::string(text), font };
}

std::uint64_t StarfoldRenderer::progress(std::uint64_t tick, std::int64_t speed)
{
    const auto s = static_cast<std::uint64_t>(std::max<std::int64_t>(speed, 0));
    // Whole hundreds of ticks and the remainder are scaled apart, which loses nothing to rounding:
    // tick 250 at speed 150 gives 150 * 2 + 50 * 150 / 100 = 375.
    return s * (tick / 100) + ((tick % 100) * s) / 100;
}

double StarfoldRenderer::fontSize(platform::Rect rect)
{
    return std::max(6.0, std::min(rect.width(), rect.height()) * 12.0 / 800.0);
}

StarfoldRenderer::Star StarfoldRenderer::star(platform::Rect rect, std::uint64_t seed, std::uint64_t index, std::uint64_t progress)
{
    Star star;
    // Angle, period, phase and a base for the glyph seed come from this generator in that order.
    // None of them depends on progress, so a star keeps its course while the seed stays the same.
    HVRandom g(seed + index * starStride);
    star.angle = g.unit() * 2 * std::numbers::pi;
    star.period = 450 + g.integer(600);
    star.phase = g.integer(static_cast<std::int64_t>(star.period));
    const std::uint64_t q = star.period;
    // Equals (progress + phase) / q without forming that sum. With q 500, phase 100 and progress
    // 1450 it is 2 + 550 / 500 = 3, leaving an age of 50.
    star.cycle = progress / q + ((progress % q) + star.phase) / q;
    star.age = ((progress % q) + star.phase) % q;

    const double width = rect.width();
    const double height = rect.height();
    // The nearer pair of edges limits the line through the centre, and half of that line is the
    // reach. At angle 0 in 1200 by 800 the width gives 1200, so the reach is 600; the floor of
    // 0.001 keeps the other quotient from dividing by zero.
    star.reach = 0.5 * std::min(height / std::max(std::abs(std::sin(star.angle)), 0.001), width / std::max(std::abs(std::cos(star.angle)), 0.001));

    // The glyph holds for five units of age, so ages 0 to 4 share one, and the cycle term varies
    // the seed from flight to flight.
    const std::uint64_t glyphSeed = g.next() + (star.age / 5) * ageStride + star.cycle * cycleStride;
    HVRandom g2(glyphSeed);
    // One outcome in five picks a dingbat; the second number is drawn only then.
    star.glyph = g2.integer(5) != 0 ? std::string(period) : std::string(characters()[g2.integer(30)]);

    const double fraction = static_cast<double>(star.age) / static_cast<double>(q);
    star.position = { rect.midX() + std::cos(star.angle) * star.reach * fraction, rect.midY() + std::sin(star.angle) * star.reach * fraction };
    // Age 0 is fully transparent, age 6 half, and 12 onward opaque.
    star.alpha = std::min(static_cast<double>(star.age) / static_cast<double>(fadeInSteps), 1.0);
    return star;
}

std::optional<platform::Font> StarfoldRenderer::baseFont(double size)
{
    if (auto font = platform::Font::systemFont(size))
        return font;
    return platform::Font::named("Helvetica", size);
}

platform::Font StarfoldRenderer::fontFor(const std::string& glyph, const platform::Font& base)
{
    if (glyph == fullWidthAsterisk) {
        // Where the face is not installed the base font stands in, and the
        // glyph check decides whether the asterisk can be drawn at all.
        auto named = platform::Font::named(asteriskFontName, base.pointSize());
        return named && !named->isSubstitute() ? *named : base;
    }
    return base.fallbackFont(glyph);
}

const std::optional<platform::Font>& StarfoldRenderer::baseFontOfSize(double size)
{
    // A failed lookup is tried again on the next call, since an empty font also enters this
    // branch.
    if (!m_baseFont || m_baseFontSize != size) {
        m_baseFont = baseFont(size);
        m_baseFontSize = size;
    }
    return m_baseFont;
}

StarfoldRenderer::ResolvedGlyph& StarfoldRenderer::resolve(const std::string& glyph, const platform::Font& base)
{
    // The map is keyed by glyph alone, so stamps of another size must go before the lookup. A
    // reference returned from here is valid until this clearing or the one in setGlyphCheck().
    if (m_resolvedSize != base.pointSize()) {
        m_resolved.clear();
        m_resolvedSize = base.pointSize();
    }
    if (auto found = m_resolved.find(glyph); found != m_resolved.end())
        return found->second;
    DrawableGlyph drawable = drawableGlyph(glyph, fontFor(glyph, base), base, m_glyphCheck);
    platform::TextStamp stamp(platform::TextLayout(platform::AttributedString(drawable.text, platform::TextStyle(drawable.font, starColor(1)))));
    // Stored under the glyph asked for even when the period replaces it, so the font check is not
    // repeated and render() can tell a substitution by the differing text.
    return m_resolved.emplace(glyph, ResolvedGlyph { std::move(drawable.text), std::move(stamp) }).first->second;
}

void StarfoldRenderer::setGlyphCheck(GlyphCheck check)
{
    m_glyphCheck = std::move(check);
    // The cached stamps rest on the old check's answers.
    m_resolved.clear();
}

void StarfoldRenderer::reportMissingGlyph()
{
    // One report per renderer; without the flag each substituted star in each frame would send
    // one.
    if (m_reportedMissingGlyph)
        return;
    m_reportedMissingGlyph = true;
    HVDiagnostics::failure(m_bundle, HVDiagnostics::Failure {
        .category = "rendering",
        .reason = "glyphUnavailable",
        .resource = "starfold-symbols",
        .action = "substitute-period",
    });
}

void StarfoldRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    // Set before the early returns, so a frame that draws nothing leaves 0 rather than the
    // previous count.
    m_starsDrawn = 0;
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;

    const std::uint64_t tick = HVGeometry::tick(frame, ticksPerSecond);
    const std::uint64_t progressNow = progress(tick, preferences()["StarfoldSpeed"]);
    const std::optional<platform::Font>& base = baseFontOfSize(fontSize(rect));
    if (!base)
        return;

    platform::GraphicsStateSaver clip(*context);
    context->clipToRect(rect);
    const auto count = static_cast<std::uint64_t>(std::max<std::int64_t>(preferences()["StarfoldStarCount"], 0));
    for (std::uint64_t i = 0; i < count; ++i) {
        const Star flying = star(rect, frame.seed, i, progressNow);
        ResolvedGlyph& resolved = resolve(flying.glyph, *base);
        if (resolved.text != flying.glyph)
            reportMissingGlyph();
        const platform::Size size = resolved.stamp.size();
        // Half the stamp's size is taken off to centre the glyph on the star's position.
        resolved.stamp.draw(*context, { flying.position.x - size.width / 2, flying.position.y - size.height / 2 }, flying.alpha);
        ++m_starsDrawn;
    }
}

} // namespace hv
