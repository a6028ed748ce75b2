/*
 * Keeps a text and its style runs in step as pieces are appended, and answers size questions by
 * laying the whole text out anew on each call.
 */
#include "Platform/Graphics/Text/AttributedString.h"

#include "Platform/Graphics/Text/TextLayout.h"

namespace platform {

AttributedString::AttributedString(std::string text, TextStyle style)
    : m_text(std::move(text))
    , m_firstStyle(style)
{
    if (!m_text.empty())
        m_runs.push_back({ 0, m_text.size(), std::move(style) });
}

void AttributedString::append(const std::string& text, const TextStyle& style)
{
    if (text.empty())
        return;
    if (m_runs.empty())
        m_firstStyle = style;
    // Pushed before the text grows, so the old length is the new run's start.
    m_runs.push_back({ m_text.size(), text.size(), style });
    m_text += text;
}

Size AttributedString::size() const
{
    return TextLayout(*this).size();
}

Rect AttributedString::boundingRect(double width) const
{
    return TextLayout(*this, width).bounds();
}

} // namespace platform
