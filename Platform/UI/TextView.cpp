/*
 * Shows styled text with links, coloured for the current environment. displayedText() builds the
 * coloured string from m_text and m_links, and layoutFor() lays it out and keeps the result in
 * m_drawn. Measuring in heightForWidth() and drawing in drawRect() both go through layoutFor(), so
 * a view measured and then drawn at one width is laid out once.
 */
#include "Platform/UI/TextView.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Text/TextLayout.h"
#include "Platform/Workspace/URLOpener.h"

#include <algorithm>
#include <cmath>

namespace platform {

// The first four fields are the key the layout was made for; layoutFor() compares them all.
struct TextView::DrawnLayout {
    double width;
    bool rightToLeft;
    std::optional<Color> text;
    std::optional<Color> link;
    TextLayout layout;
};

namespace {

std::optional<Color> resolved(const std::optional<DynamicColor>& color, const ViewEnvironment& environment)
{
    return color ? std::optional(color->resolved(environment)) : std::nullopt;
}

} // namespace

TextView::TextView(AttributedString text, std::vector<Link> links)
    : m_text(std::move(text))
    , m_links(std::move(links))
{
    setAccessibilityElement(true);
    setAccessibilityRole("staticText");
    setAccessibilityValue(m_text.text());
}

std::optional<std::string> TextView::copyText() const
{
    if (!m_selectable)
        return std::nullopt;
    return m_text.text();
}

// A link handler replaces the URL opener altogether, and its answer is returned as it is. An index
// past the last link gives false.
bool TextView::activateLink(std::size_t index) const
{
    if (index >= m_links.size())
        return false;
    const std::string& destination = m_links[index].destination;
    if (m_linkHandler)
        return m_linkHandler(destination);
    return URLOpener().open(destination);
}

double TextView::heightForWidth(double width) const
{
    // Empty text still takes the height of one line, so the view does not collapse.
    if (m_text.text().empty())
        return std::ceil(m_text.firstStyle().font.lineHeight());
    // The layout measured here is the one drawn at that width next: keep it.
    const TextLayout& layout = layoutFor(std::max(1.0, width));
    return std::ceil(std::max(layout.size().height, m_text.firstStyle().font.lineHeight()));
}

void TextView::sizeToFitWidth(double width)
{
    setFrameSize({ width, heightForWidth(width) });
}

void TextView::setTextColor(std::optional<DynamicColor> color)
{
    m_textColor = std::move(color);
    // No layout is dropped here: layoutFor() notices the new resolved colour at the next drawing.
    setNeedsDisplay(true);
}

void TextView::setLinkColor(std::optional<DynamicColor> color)
{
    m_linkColor = std::move(color);
    setNeedsDisplay(true);
}

// For ten bytes in one run and a link of length 4 at 3, the cuts are 0, 3, 7 and 10, giving three
// pieces of which the middle one takes the link colour. Offsets count bytes.
AttributedString TextView::displayedText(const ViewEnvironment& environment) const
{
    const auto text = resolved(m_textColor, environment);
    const auto link = resolved(m_linkColor, environment);
    const std::string& all = m_text.text();
    // Each run cut where links begin and end, so every piece is in one or
    // out of all.
    std::vector<std::size_t> cuts;
    for (const auto& run : m_text.runs())
        cuts.push_back(run.start);
    for (const auto& each : m_links) {
        cuts.push_back(std::min(each.start, all.size()));
        // The length is limited before the addition, so a huge one cannot wrap the sum for a start
        // inside the text.
        cuts.push_back(std::min(each.start + std::min(each.length, all.size()), all.size()));
    }
    cuts.push_back(all.size());
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    const auto inLink = [&](std::size_t at) {
        // Subtracting the start, once at is known not to lie before it, avoids the overflow that
        // start + length could have.
        return std::any_of(m_links.begin(), m_links.end(), [&](const Link& each) { return at >= each.start && at - each.start < each.length; });
    };
    const auto styleAt = [&](std::size_t at) -> const TextStyle& {
        for (const auto& run : m_text.runs())
            if (at >= run.start && at - run.start < run.length)
                return run.style;
        return m_text.firstStyle();
    };
    WritingDirection direction = m_text.firstStyle().paragraph.baseWritingDirection;
    // A natural direction is settled from the environment, and all pieces get the same one.
    if (direction == WritingDirection::natural)
        direction = environment.isRightToLeft() ? WritingDirection::rightToLeft : WritingDirection::leftToRight;
    AttributedString displayed("", m_text.firstStyle());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        TextStyle style = styleAt(cuts[i]);
        // When no colour is set for this kind of piece, the colour of its own style stays.
        if (const auto color = inLink(cuts[i]) ? link : text)
            style.color = *color;
        style.paragraph.baseWritingDirection = direction;
        displayed.append(all.substr(cuts[i], cuts[i + 1] - cuts[i]), style);
    }
    return displayed;
}

const TextLayout& TextView::layoutFor(double width) const
{
    const ViewEnvironment& environment = this->environment();
    const auto text = resolved(m_textColor, environment);
    const auto link = resolved(m_linkColor, environment);
    const bool rightToLeft = environment.isRightToLeft();
    // Colours are compared as resolved, so a change of environment that alters them rebuilds the
    // layout. The text and links are not compared: code that changes them has to reset m_drawn.
    // The returned reference lasts until the next rebuild.
    if (!m_drawn || m_drawn->width != width || m_drawn->rightToLeft != rightToLeft || m_drawn->text != text || m_drawn->link != link)
        m_drawn = std::make_shared<const DrawnLayout>(DrawnLayout { width, rightToLeft, text, link, TextLayout(displayedText(environment), width) });
    return m_drawn->layout;
}

void TextView::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    if (!context || m_text.text().empty())
        return;
    // The same lower limit of 1 as in heightForWidth(), so that both ask for the same key.
    layoutFor(std::max(1.0, bounds().width())).draw(*context, bounds());
}

} // namespace platform
