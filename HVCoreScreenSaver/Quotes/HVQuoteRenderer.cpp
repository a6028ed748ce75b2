/*
 * Draws the quote that belongs to a frame, from content loaded and checked before construction.
 * render() takes the list the settings select, finds where the frame's tick falls in the summed
 * display lengths, turns that position into an opacity, and draws the text centred and clipped.
 * The position is worked out afresh for each frame, so frames may come in any order. Only m_set
 * carries over, and it has to be renewed when the text, rectangle or opacity changes.
 */
#include "HVCoreScreenSaver/Quotes/HVQuoteRenderer.h"

#include "HVCoreScreenSaver/Quotes/HVQuoteText.h"
#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Text/AttributedString.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/Graphics/Text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hv {

namespace {

constexpr const char* quoteFontName = "Baskerville";
constexpr double textWhite = 0.95;
constexpr int sizeSearchSteps = 10;

// Frames to show a quote: seconds × rate truncated, kept within what an
// unsigned count can hold however large the rate.
std::uint64_t framesFor(double seconds, std::int64_t rate)
{
    // 5 seconds at 30 frames per second give 150. The negated test below also catches NaN, and the
    // minimum of 1 keeps position() from taking a remainder by zero or wrapping when it subtracts
    // 1 from a length.
    double frames = std::trunc(seconds * static_cast<double>(rate));
    constexpr double ceiling = 9223372036854775808.0; // 2^63: far beyond any real cycle
    if (!(frames > 0))
        return 1;
    return frames >= ceiling ? static_cast<std::uint64_t>(1) << 63 : static_cast<std::uint64_t>(frames);
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    // The test runs before the addition, because a wrapped total would be small and position()
    // would cycle through only part of the list.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// The face asked for, or the system font of the size when it is not installed.
std::optional<platform::Font> quoteFont(double size)
{
    auto font = platform::Font::named(quoteFontName, size);
    // A substitute face counts as not installed, so the fallback is the system font and not
    // whatever the lookup offered.
    if (font && !font->isSubstitute())
        return font;
    return platform::Font::systemFont(size);
}

std::optional<platform::AttributedString> attributedQuote(const std::string& text, double size, double alpha)
{
    auto font = quoteFont(size);
    if (!font)
        return std::nullopt;
    // The opacity is part of the text colour, which is why laidOut() needs a new layout when only
    // the opacity changes.
    platform::TextStyle style(*font, platform::Color::grey(textWhite, alpha));
    style.paragraph.alignment = platform::TextAlignment::center;
    style.paragraph.lineBreakMode = platform::LineBreakMode::byWordWrapping;
    return platform::AttributedString(text, style);
}

// Height of the text wrapped to `width`, with unlimited height; infinite when
// no font can set it, so such a size never counts as fitting.
double measuredHeight(const std::string& text, double size, double alpha, double width)
{
    auto string = attributedQuote(text, size, alpha);
    if (!string)
        return std::numeric_limits<double>::infinity();
    return platform::TextLayout(*string, width).size().height;
}

// The largest size, found by halving ten times between bounds taken from the
// whole rectangle, at which the text fits the text rectangle's height.
double fittingSize(const std::string& text, double alpha, platform::Rect whole, platform::Rect textRect)
{
    const double w = whole.width();
    const double h = whole.height();
    // For 1920 × 1080 the bounds are 10.8 and about 83.5, and ten halvings narrow them to about
    // 0.07. The lower bound moves only to sizes measured as fitting, but its starting value is
    // never measured, so a very long text can come back at that size and still be too tall.
    double lower = std::max(std::min(w, h) / 100, 1.0);
    double upper = std::max(lower, std::min(h / 11, w / 23));
    for (int step = 0; step < sizeSearchSteps; ++step) {
        double mid = (lower + upper) * 0.5;
        if (measuredHeight(text, mid, alpha, textRect.width()) <= textRect.height())
            lower = mid;
        else
            upper = mid;
    }
    return lower;
}

// A quote enters at about half opacity, is opaque after half a second and
// fades out linearly over its last second.
double opacity(std::uint64_t elapsed, std::uint64_t remaining, std::int64_t rate)
{
    // At 30 frames per second the first frame has 15 / 30 = 0.5 and the sixteenth reaches 1. At
    // the other end, 15 frames remaining give 0.5 and the last frame 1 / 30.
    double seen = static_cast<double>(elapsed) + static_cast<double>(rate / 2);
    return std::min(std::min(static_cast<double>(remaining), seen) / static_cast<double>(rate), 1.0);
}

// The area of `rect` the text is fitted and clipped to.
platform::Rect textArea(platform::Rect rect)
{
    return rect.insetBy(rect.width() * 0.1, rect.height() * 0.12);
}

} // namespace

std::shared_ptr<HVQuoteRenderer> HVQuoteRenderer::make(const std::shared_ptr<platform::Bundle>& bundle, std::string_view resource,
    std::vector<HVControl> controls, std::string rateKey, std::string wpmKey, std::optional<std::string> libraryKey,
    const std::vector<std::string>& expectedLibraryIDs, const HVPreferences::Reader& read)
{
    // Loading comes before construction, so a refused file yields no renderer; load() has already
    // reported it.
    auto content = load(bundle, resource, libraryKey, expectedLibraryIDs);
    if (!content)
        return nullptr;
    return std::shared_ptr<HVQuoteRenderer>(new HVQuoteRenderer(std::move(*content), std::move(controls), std::move(rateKey),
        std::move(wpmKey), std::move(libraryKey), read));
}

std::optional<HVQuoteLibraryLoader::Content> HVQuoteRenderer::load(const std::shared_ptr<platform::Bundle>& bundle, std::string_view resource,
    const std::optional<std::string>& libraryKey, const std::vector<std::string>& expectedLibraryIDs)
{
    using Loader = HVQuoteLibraryLoader;
    // The presence of a library key alone decides which form the file must have.
    const Loader::Form form = libraryKey ? Loader::Form::catalogue : Loader::Form::plain;
    // A null bundle is treated as a missing resource and goes through the same report.
    Loader::Result result = bundle ? Loader::load(*bundle, resource, form, expectedLibraryIDs) : Loader::Failure { "quoteResourceUnavailable", std::nullopt };
    if (auto* content = std::get_if<Loader::Content>(&result))
        return std::move(*content);
    const auto& failure = std::get<Loader::Failure>(result);
    HVDiagnostics::failure(bundle, {
        .category = "resources",
        .reason = failure.reason,
        .resource = std::string(resource) + ".json",
        .action = "reject-renderer-use-local-failsafe",
        .error = failure.error,
    });
    return std::nullopt;
}

HVQuoteRenderer::HVQuoteRenderer(HVQuoteLibraryLoader::Content content, std::vector<HVControl> controls, std::string rateKey,
    std::string wpmKey, std::optional<std::string> libraryKey, const HVPreferences::Reader& read)
    : HVEffectRenderer(std::move(controls), std::move(rateKey), read)
    , m_libraries(std::move(content.libraries))
    , m_singleQuotes(std::move(content.singleQuotes))
    , m_libraryKey(std::move(libraryKey))
    , m_wpmKey(std::move(wpmKey))
{
}

const std::vector<HVQuote>& HVQuoteRenderer::quotes() const
{
    if (!m_libraryKey || m_libraries.empty())
        return m_singleQuotes;
    const std::int64_t last = static_cast<std::int64_t>(m_libraries.size()) - 1;
    // With three libraries, a stored 7 selects index 2 and a stored −1 selects 0. Clamping comes
    // before the unsigned cast, which would turn a negative value into a huge index.
    const std::int64_t chosen = std::clamp<std::int64_t>(preferences()[*m_libraryKey], 0, last);
    return m_libraries[static_cast<std::size_t>(chosen)].quotes;
}

std::uint64_t HVQuoteRenderer::displayFrames(const HVQuote& quote, std::int64_t rate) const
{
    const double words = static_cast<double>(HVQuoteText::wordCount(quote.text));
    const double wordsPerMinute = static_cast<double>(preferences()[m_wpmKey]);
    // 20 words at 120 a minute take 10 seconds; 3 words would take 1.5 and are raised to 5. A
    // setting of zero gives infinity, limited to 45, or NaN when there are no words, which becomes
    // 5.
    double seconds = words * 60 / wordsPerMinute;
    if (std::isnan(seconds) || seconds < minimumSeconds)
        seconds = minimumSeconds;
    else if (seconds > maximumSeconds)
        seconds = maximumSeconds;
    return framesFor(seconds, rate);
}

HVQuoteRenderer::Position HVQuoteRenderer::position(const std::vector<HVQuote>& quotes, const HVFrame& frame, std::int64_t rate) const
{
    std::vector<std::uint64_t> lengths;
    lengths.reserve(quotes.size());
    std::uint64_t total = 0;
    for (const HVQuote& quote : quotes) {
        lengths.push_back(displayFrames(quote, rate));
        total = saturatingAdd(total, lengths.back());
    }
    // The list must not be empty; each length is at least 1, so the total is then never zero.
    std::uint64_t t = HVGeometry::tick(frame, rate) % total;
    // The seed chooses the starting quote and the walk wraps round from there. With lengths 150,
    // 300 and 200, seed 4 starts at index 1; tick 1000 leaves 350 of 650, passes the 300 and ends
    // at index 2 with 50 elapsed and 150 remaining.
    std::size_t current = static_cast<std::size_t>(frame.seed % quotes.size());
    // One pass over the list always finds the quote, since t < total; the
    // bound only matters when the total saturated.
    for (std::size_t step = 1; step < quotes.size() && t >= lengths[current]; ++step) {
        t -= lengths[current];
        current = (current + 1) % quotes.size();
    }
    // Keeps at least one frame remaining even if the loop stopped at its bound with t still too
    // large.
    t = std::min(t, lengths[current] - 1);
    return { current, t, lengths[current] - t };
}

const platform::TextLayout* HVQuoteRenderer::laidOut(const std::string& text, double alpha, platform::Rect rect)
{
    // The size depends on the text and the rectangle only: the opacity is
    // the colour's, not the shape's.
    if (!m_set || m_set->text != text || m_set->rect != rect)
        m_set = SetText { text, rect, fittingSize(text, alpha, rect, textArea(rect)), 0, std::nullopt };
    // A fresh entry has no layout and is always built here; a changed opacity rebuilds at the
    // stored size without repeating the search. If no font is found the layout stays empty, and
    // the next call tries again.
    if (!m_set->layout || m_set->alpha != alpha) {
        m_set->layout.reset();
        m_set->alpha = alpha;
        if (auto string = attributedQuote(text, m_set->size, alpha))
            m_set->layout.emplace(*string, textArea(rect).width());
    }
    // The pointer leads into m_set and holds only until the next call that replaces the layout.
    return m_set->layout ? &*m_set->layout : nullptr;
}

void HVQuoteRenderer::render(platform::Rect in, const HVFrame& frame)
{
    const std::vector<HVQuote>& list = quotes();
    // position() takes remainders by the list's size and total length, so an empty list has to
    // stop here.
    if (list.empty())
        return;
    platform::GraphicsContext* context = beginFrame(in);
    if (!context)
        return;
    const std::int64_t rate = framesPerSecond();
    const Position shown = position(list, frame, rate);
    const platform::TextLayout* layout = laidOut(list[shown.index].text, opacity(shown.elapsed, shown.remaining, rate), in);
    if (!layout)
        return;
    const platform::Rect textRect = textArea(in);
    const double height = layout->size().height;
    platform::GraphicsStateSaver saver(*context);
    context->clipToRect(textRect);
    // The text block is centred on the area's middle: with midY 540 and a height of 600 it starts
    // at 240. A block taller than the area overhangs equally above and below, and the clip cuts
    // it.
    layout->draw(*context, platform::Rect(textRect.minX(), textRect.midY() - height / 2, textRect.width(), height));
}

} // namespace hv
