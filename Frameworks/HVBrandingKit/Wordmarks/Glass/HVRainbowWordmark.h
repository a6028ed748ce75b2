#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Frameworks/HVBrandingKit/Wordmarks/HVFittedImageDrawing.h"
#include "Frameworks/HVBrandingKit/Wordmarks/HVWordmarkAppearance.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/View.h"

#include <optional>
#include <string>

namespace platform {
class GraphicsContext;
}

namespace hv {

// A text shown as glass letters: the shared renderer's image for the view's
// width at the display's scale, in the look of the view's environment
// (colour scheme, contrast, transparency), fitted into the bounds and
// centred; plain heavy rounded text in the default foreground colour when no
// image can be made. Every drawing asks the renderer, which answers from its
// cache when nothing relevant changed; the view keeps only that image fitted
// at the pixel size it last drew. It is one accessibility element labelled
// with the text. [main thread]
class HV_EXPORT HVRainbowWordmark : public platform::View {
public:
    static constexpr const char* className = "HVRainbowWordmark";
    static constexpr double fallbackFontSize = 68;
    static constexpr double fallbackMinimumScale = 0.4;

    HVRainbowWordmark(std::string text, HVRainbowGlassFinish finish, bool enhancesLightContrast, platform::Rect frame = {});

    std::string runtimeClassName() const override { return className; }

    const std::string& text() const { return m_text; }
    HVRainbowGlassFinish finish() const { return m_finish; }
    void setFinish(HVRainbowGlassFinish finish);
    bool enhancesLightContrast() const { return m_enhancesLightContrast; }
    void setEnhancesLightContrast(bool enhances);

    // The look the glass takes: the view's environment's.
    HVWordmarkAppearance appearance() const { return HVWordmarkAppearance::of(environment()); }
    // Forces a look on the view, over what its environment says (a holder
    // that decides the scheme itself); the view's other overrides stay.
    void setAppearance(const HVWordmarkAppearance& appearance);

    // The glass image for the bounds' width at `scale` pixels per point; none
    // when the renderer cannot make one.
    std::optional<platform::Image> glassImage(double scale) const;

    void drawRect(platform::Rect dirtyRect) override;
    // What drawRect draws in the bounds, filling `rect` of `context` instead
    // (a holder drawing the wordmark through an effect's layer), in the
    // view's own look or in the one given (a holder that keeps the wordmark
    // out of the tree and draws it in its own look).
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) const;
    void draw(platform::GraphicsContext& context, const platform::Rect& rect, const HVWordmarkAppearance& appearance) const;

    // The pixels per point a view is drawn at: the context's backing scale
    // times the scale of its current transform (1 when that is not usable).
    static double displayScale(const platform::GraphicsContext& context);

    // `content` scaled to fit `rect` with its aspect kept, centred; empty for
    // an empty content or rectangle.
    static platform::Rect fittedRect(platform::Size content, const platform::Rect& rect);

    // The fallback: `text` in the heavy rounded system font of size 68, shrunk
    // down to 0.4 of it to fit the width, on one line, centred in `rect`.
    static void drawFallbackText(platform::GraphicsContext& context, const std::string& text, bool dark, const platform::Rect& rect);

private:
    std::optional<platform::Image> glassImage(double width, double scale, const HVWordmarkAppearance& appearance) const;

    std::string m_text;
    HVRainbowGlassFinish m_finish;
    bool m_enhancesLightContrast;
    mutable HVFittedImageDrawing m_drawing;
};

} // namespace hv
