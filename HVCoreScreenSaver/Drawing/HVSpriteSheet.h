#pragma once

#include "HVCoreScreenSaver/Drawing/HVSpriteCropCache.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ImageSizeLimit.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class BitmapContext;
class Bundle;
}

namespace hv {

// One image of small pictures (tiles, marbles, eyes) from a saver bundle,
// redrawn once into a plain bitmap of premultiplied pixels so that cropping a
// cell is cheap and the same whatever the file's format. Cells are cropped on
// first use and kept in a bounded cache. A renderer makes its sheets in its
// initializer and keeps them for its whole life; renderers of one saver (the
// live and the capture renderer) share the sheet of one file. [main thread]
class HV_EXPORT HVSpriteSheet {
public:
    // Cells kept at most; the least recently drawn goes first.
    static constexpr std::size_t cropCacheCapacity = 256;
    // Larger files are refused before they are read: a sheet is a few hundred
    // kilobytes, and decoding whatever a bundle holds must stay bounded.
    static constexpr std::size_t maximumFileBytes = 32u * 1024 * 1024;
    // Sheets are at most a few thousand pixels a side; a file declaring a
    // larger picture is refused before its pixels are allocated.
    static constexpr platform::ImageSizeLimit maximumImageSize { 4096, 4096 };

    // The sheet of the bundle's resource `name`, which carries its extension
    // ("EyesBig.tiff"): the one another holder keeps of the same file, or one
    // made now. Null, after one "resources" failure event for that
    // saver, when the resource is missing, too large, undecodable or has no
    // drawable size, or no bitmap can be made to redraw it in (reason
    // spriteResourceUnavailable), or its redraw yields no image
    // (spriteDecodeFailed).
    static std::shared_ptr<HVSpriteSheet> make(const std::shared_ptr<platform::Bundle>& bundle, std::string_view name);

    // The same, making the redraw's bitmap with `makeBitmap` (pixel width and
    // height; null when it cannot be made).
    using BitmapMaker = std::function<std::unique_ptr<platform::BitmapContext>(int, int)>;
    static std::shared_ptr<HVSpriteSheet> make(const std::shared_ptr<platform::Bundle>& bundle, std::string_view name, const BitmapMaker& makeBitmap);

    // The source image; its size in points is the space of source rectangles.
    // It holds the redrawn pixels (the same picture at the same pixel size),
    // so the sheet keeps one copy of its pixels, not two.
    const platform::Image& image() const { return m_image; }
    // The redrawn bitmap, at the source image's pixel size.
    const platform::Image& pixels() const { return m_pixels; }

    // Draws the part `source` of the sheet (image points, origin at the lower
    // left) scaled into `in` of the current graphics context with the opacity
    // limited to 0...1 (not-a-number counts as 1). Nothing is drawn when a
    // rectangle has no finite, non-zero size, there is no current context, or
    // the source lies wholly outside the sheet.
    void draw(platform::Rect source, platform::Rect in, double alpha);
    // Draws `cell`, the cut-out part `source` of a sheet, as draw() does.
    static void drawCell(const platform::Image& cell, platform::Rect source, platform::Rect in, double alpha);

    // The part `source` of the sheet cut out, as draw() draws it, without
    // keeping it; empty when it lies wholly outside the sheet.
    std::optional<platform::Image> cut(platform::Rect source) const;

    // Cells held now, and whether the cell of `source` is among them.
    std::size_t cachedCropCount() const { return m_crops.size(); }
    bool hasCachedCrop(platform::Rect source) const { return m_crops.contains(cropKey(source)); }

    // The text form of a rectangle, "{{x, y}, {width, height}}": rectangles
    // that print the same share one cell.
    static std::string cropKey(platform::Rect source);

private:
    HVSpriteSheet(platform::Image image, platform::Image pixels);

    // The cell of `source` from the cache, or cropped and cached now.
    std::optional<platform::Image> cell(platform::Rect source);
    // `source` in pixels of `pixels`, rows counted from the top.
    platform::Rect pixelRect(platform::Rect source) const;

    const platform::Image m_image;
    const platform::Image m_pixels;
    HVSpriteCropCache m_crops { cropCacheCapacity };
};

} // namespace hv
