#pragma once

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"

namespace platform {

// A mostly clear picture (a sprite cell, a pair of tinted eyes) kept as the
// part of it that holds ink, with a ring of one clear pixel kept on every
// side that was cut: drawn as the cut-out it is, it gives the pixels the
// whole picture gives (exactly, with the nearest and bilinear filters; see
// GraphicsContext::drawCutout) at any scale and transform, while holding
// only its inked pixels.
class InkedImage {
public:
    // The inked part of `whole`; `whole` itself (sharing its pixels) when
    // cutting saves nothing. A clear picture keeps one clear pixel.
    explicit InkedImage(const Image& whole);

    // The pixels kept, and where they lie in the whole picture.
    const Image& image() const { return m_image; }
    const ImageCutout& cutout() const { return m_cutout; }
    // The pixel size of the whole picture the part stands for.
    int pixelWidth() const { return m_cutout.wholePixelWidth; }
    int pixelHeight() const { return m_cutout.wholePixelHeight; }

    // Draws the part as context.drawImage(whole, dest) draws the whole.
    void draw(GraphicsContext& context, const Rect& dest) const;

private:
    ImageCutout m_cutout;
    Image m_image;
};

} // namespace platform
