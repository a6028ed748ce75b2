#include "Frameworks/HVBrandingKit/Skins/HVSkinChip.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ShapePaths.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hv {

HVSkinChip::HVSkinChip(HVSkinStyle style, double scale, std::shared_ptr<platform::View> content, platform::Rect frame)
    : View(frame)
    , m_style(style)
    , m_scale(std::isfinite(scale) && scale > 0 ? scale : 1)
    , m_content(std::move(content))
{
    if (m_content) {
        // The host's own overrides stay; only the scheme is the finish's.
        auto overrides = m_content->environmentOverrides();
        overrides.colorScheme = contentColorScheme();
        m_content->setEnvironmentOverrides(std::move(overrides));
        addSubview(m_content);
    }
    layoutContent();
}

void HVSkinChip::layoutContent()
{
    if (!m_content)
        return;
    const auto area = bounds();
    const double pad = 4 * m_scale;
    m_content->setFrame({ pad, 0, std::max(0.0, area.width() - 2 * pad), area.height() });
}

void HVSkinChip::resizeSubviewsWithOldSize(platform::Size oldSize)
{
    View::resizeSubviewsWithOldSize(oldSize);
    layoutContent();
}

void HVSkinChip::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    const double width = m_style.chipBorderWidth();
    const auto inset = bounds().insetBy(width / 2, width / 2);
    if (!context || inset.isEmpty())
        return;
    // Stroked inside the edge: the line's centre follows the outline half a
    // width in, with its corners as much tighter.
    context->setStrokeColor(m_style.chipBorderColor(false));
    context->setLineWidth(width);
    context->strokePath(platform::continuousRoundedRectPath(inset, std::max(6 * m_scale - width / 2, 0.0)));
}

} // namespace hv
