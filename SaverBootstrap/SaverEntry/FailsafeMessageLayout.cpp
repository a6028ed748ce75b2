/*
 * Shortens the message once at construction, then builds its text layout on demand and keeps the
 * last one. A returned pointer refers into that single slot, so a call with another size
 * invalidates it.
 */
#include "SaverBootstrap/SaverEntry/FailsafeMessageLayout.h"

#include "Platform/Foundation/TextUtilities.h"
#include "Platform/Graphics/Text/AttributedString.h"

namespace hv::entry {

namespace {
// The platform's light grey system colour.
const platform::Color lightGray = platform::Color::grey(2.0 / 3.0);
}

FailsafeMessageLayout::FailsafeMessageLayout(std::string_view message)
    : m_shownText(shownText(message))
{
}

std::string FailsafeMessageLayout::shownText(std::string_view message)
{
    std::string shown = platform::prefixGraphemes(message, maximumShownGraphemes, maximumShownBytes);
    // Fewer bytes than the message means it was cut; the ellipsis comes on top of both limits.
    if (shown.size() < message.size())
        shown += "\u2026";
    return shown;
}

const platform::TextLayout* FailsafeMessageLayout::layout(double fontSize, double width)
{
    if (!m_sized || m_sized->fontSize != fontSize || m_sized->width != width) {
        // The size is stored before the font is sought, so a missing font is remembered too and
        // not sought again until the size changes.
        m_sized = Sized { fontSize, width, std::nullopt };
        if (auto font = platform::Font::systemFont(fontSize)) {
            platform::TextStyle style(*font, lightGray);
            style.paragraph.alignment = platform::TextAlignment::center;
            style.paragraph.lineBreakMode = platform::LineBreakMode::byWordWrapping;
            m_sized->layout.emplace(platform::AttributedString(m_shownText, style), width);
        }
    }
    return m_sized->layout ? &*m_sized->layout : nullptr;
}

} // namespace hv::entry
