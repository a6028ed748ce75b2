#include "tools/PreviewWatermark/PreviewWatermarkArtwork.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkRenderer.h"
#include "Platform/Graphics/BitmapContext.h"

namespace hvtools {

namespace {

std::optional<platform::Image> iceGlass()
{
    // Dark appearance: captures are drawn on black. Translucent backing, no
    // added contrast, one pixel per point.
    return hv::HVRainbowWordmarkRenderer::shared().image(PreviewWatermarkArtwork::wordmarkText, hv::HVRainbowGlassFinish::ice,
        true, false, false, false, PreviewWatermarkArtwork::pixelWidth, 1);
}

bool fitsTheGround(const platform::Image& glass)
{
    return glass.pixelWidth() <= PreviewWatermarkArtwork::pixelWidth && glass.pixelHeight() <= PreviewWatermarkArtwork::pixelHeight;
}

} // namespace

std::optional<platform::Image> PreviewWatermarkArtwork::draw()
{
    const auto glass = iceGlass();
    if (!glass || !fitsTheGround(*glass))
        return std::nullopt;
    auto context = platform::BitmapContext::make(pixelWidth, pixelHeight);
    if (!context)
        return std::nullopt;
    // Whole-pixel offsets copy the glass pixel for pixel.
    const int x = (pixelWidth - glass->pixelWidth()) / 2;
    const int y = (pixelHeight - glass->pixelHeight()) / 2;
    context->drawImage(*glass, { static_cast<double>(x), static_cast<double>(y),
        static_cast<double>(glass->pixelWidth()), static_cast<double>(glass->pixelHeight()) });
    return context->makeImage();
}

} // namespace hvtools
