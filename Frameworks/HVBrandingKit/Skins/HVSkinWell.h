#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinStyle.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <memory>

namespace hv {

class HVSkinBevel;

// Insets of hosted content, in points.
struct HVSkinEdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
};

// A dark recess hosting content: the style's well fill, the content inset
// and clipped to the well, and a bevel on top. The content is meant for the
// dark scheme on every finish (wellColorScheme). [main thread]
class HV_EXPORT HVSkinWell : public platform::View {
public:
    HVSkinWell(HVSkinStyle style, double bevelWidth, HVSkinEdgeInsets contentInsets, bool focused, std::shared_ptr<platform::View> content,
        platform::Rect frame = {});

    const HVSkinStyle& style() const { return m_style; }
    double bevelWidth() const { return m_bevelWidth; }
    const HVSkinEdgeInsets& contentInsets() const { return m_contentInsets; }
    bool focused() const { return m_focused; }
    platform::ColorScheme contentColorScheme() const { return m_style.wellColorScheme(); }

    void drawRect(platform::Rect dirtyRect) override;
    void resizeSubviewsWithOldSize(platform::Size oldSize) override;

private:
    void layoutContent();

    HVSkinStyle m_style;
    double m_bevelWidth;
    HVSkinEdgeInsets m_contentInsets;
    bool m_focused;
    std::shared_ptr<platform::View> m_clip;   // also a subview: the content's frame, clipping it
    std::shared_ptr<platform::View> m_content; // inside m_clip
    std::shared_ptr<HVSkinBevel> m_bevel;      // also a subview, on top
};

} // namespace hv
