#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinStyle.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/DirectionalEdgeInsets.h"
#include "Platform/UI/View.h"

#include <memory>

namespace hv {

class HVSkinBevel;

// A dark recess hosting content: the style's well fill, the content inset
// (leading and trailing by the reading direction) and clipped to the well,
// and a bevel on top. The content lives in the dark scheme on every finish
// (wellColorScheme): its labels and controls read light on the dark fill.
// [main thread]
class HV_EXPORT HVSkinWell : public platform::View {
public:
    HVSkinWell(HVSkinStyle style, double bevelWidth, platform::DirectionalEdgeInsets contentInsets, bool focused,
        std::shared_ptr<platform::View> content, platform::Rect frame = {});

    const HVSkinStyle& style() const { return m_style; }
    double bevelWidth() const { return m_bevelWidth; }
    const platform::DirectionalEdgeInsets& contentInsets() const { return m_contentInsets; }
    bool focused() const { return m_focused; }
    platform::ColorScheme contentColorScheme() const { return m_style.wellColorScheme(); }

    void drawRect(platform::Rect dirtyRect) override;
    void resizeSubviewsWithOldSize(platform::Size oldSize) override;
    // The insets change sides with the reading direction.
    void viewEnvironmentDidChange() override;

private:
    void layoutContent();

    HVSkinStyle m_style;
    double m_bevelWidth;
    platform::DirectionalEdgeInsets m_contentInsets;
    bool m_focused;
    std::shared_ptr<platform::View> m_clip;   // also a subview: the content's frame, clipping it
    std::shared_ptr<platform::View> m_content; // inside m_clip
    std::shared_ptr<HVSkinBevel> m_bevel;      // also a subview, on top
};

} // namespace hv
