#include "Platform/UI/TextView.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Text/TextLayout.h"
#include "Platform/Workspace/URLOpener.h"

#include <algorithm>
#include <cmath>

namespace platform {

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
    if (m_text.text().empty())
        return std::ceil(m_text.firstStyle().font.lineHeight());
    const TextLayout layout(m_text, std::max(1.0, width));
    return std::ceil(std::max(layout.size().height, m_text.firstStyle().font.lineHeight()));
}

void TextView::sizeToFitWidth(double width)
{
    setFrameSize({ width, heightForWidth(width) });
}

void TextView::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    if (!context || m_text.text().empty())
        return;
    const TextLayout layout(m_text, std::max(1.0, bounds().width()));
    layout.draw(*context, bounds());
}

} // namespace platform
