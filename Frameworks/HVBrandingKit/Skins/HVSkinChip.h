#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinStyle.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <memory>

namespace hv {

// A rounded outline around content (a status caption): no fill of its own,
// the content padded by 4 × scale at the sides and living in the finish's
// colour scheme (renderedColorScheme), the border in the style's chip colour
// and width. Hosts colour the caption from the style. [main thread]
class HV_EXPORT HVSkinChip : public platform::View {
public:
    HVSkinChip(HVSkinStyle style, double scale, std::shared_ptr<platform::View> content, platform::Rect frame = {});

    const HVSkinStyle& style() const { return m_style; }
    double scale() const { return m_scale; }
    platform::ColorScheme contentColorScheme() const { return m_style.renderedColorScheme(); }

    void drawRect(platform::Rect dirtyRect) override;
    void resizeSubviewsWithOldSize(platform::Size oldSize) override;

private:
    void layoutContent();

    HVSkinStyle m_style;
    double m_scale;
    std::shared_ptr<platform::View> m_content; // also a subview
};

} // namespace hv
