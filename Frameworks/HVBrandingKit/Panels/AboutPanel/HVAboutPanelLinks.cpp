/*
 * Makes a button that shows its image if it has one, or else its title, and opens its URL when
 * clicked. The click runs open, which hands the URL to a handler shared by all links when one is
 * set, and otherwise to the desktop's opener. The link's natural size comes from the title, while
 * an image is scaled into whatever bounds the link has.
 */
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelLinks.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/Workspace/URLOpener.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Empty until setOpenHandler fills it. An empty function tests as false, which is how open knows
// to use the desktop; setting an empty one goes back to that.
HVAboutLink::OpenHandler& openHandler()
{
    static HVAboutLink::OpenHandler handler;
    return handler;
}

} // namespace

HVAboutLink::HVAboutLink(std::string title, std::optional<std::string> url)
    : Button({}, platform::ButtonType::momentaryPushIn)
    , m_url(std::move(url))
{
    setTitle(std::move(title));
    setAction([this](platform::Control&) { open(); });
    // Comes after setTitle, because intrinsicContentSize measures the title.
    sizeToFit();
}

void HVAboutLink::setOpenHandler(OpenHandler handler)
{
    openHandler() = std::move(handler);
}

void HVAboutLink::open() const
{
    if (!m_url)
        return;
    if (const auto& handler = openHandler()) {
        handler(*m_url);
        return;
    }
    // The panel reports nothing: a link the desktop cannot open stays shut.
    platform::URLOpener().open(*m_url);
}

platform::Size HVAboutLink::intrinsicContentSize() const
{
    const auto text = platform::ControlDrawing::measureText(title(), font());
    // Rounded up so that the text is not cut short, then widened by 4: a text of 61.2 by 15.5
    // gives 66 by 20.
    return { std::ceil(text.width) + 4, std::ceil(text.height) + 4 };
}

void HVAboutLink::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    const auto area = bounds();
    if (image) {
        const auto size = image->pointSize();
        // The smaller ratio fits both sides and keeps the aspect. An image of 200 by 50 in an area
        // of 100 by 40 has ratios 0.5 and 0.8, so it is drawn 100 by 25.
        const double scale = std::min(area.width() / size.width, area.height() / size.height);
        const platform::Size drawn { size.width * scale, size.height * scale };
        // At the leading edge: the right one when the panel reads right to left.
        const double x = environment().isRightToLeft() ? area.maxX() - drawn.width : area.minX();
        platform::GraphicsStateSaver saver(*context);
        context->setInterpolationQuality(platform::InterpolationQuality::high);
        context->drawImage(*image, { x, area.midY() - drawn.height / 2, drawn.width, drawn.height });
        return;
    }
    // Without a URL the mark is plain text, not a disabled link.
    const auto color = m_url ? colorForState(platform::NamedColor::link) : textColorForState(platform::NamedColor::label);
    platform::ControlDrawing::drawText(*context, title(), font(), color, area, textOptions());
}

} // namespace hv
