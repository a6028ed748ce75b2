#pragma once

#include "Platform/Graphics/DamageRegion.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A context that draws into its own RGBA8 premultiplied bitmap with cairo.
// User space is y-up in points, origin at the bottom-left corner; one point is
// `scale` pixels. The flip to the bitmap's top-down rows is done once, at the
// surface, so images and text come out upright.
// [main thread] Used by one thread at a time.
class BitmapContext final : public GraphicsContext {
public:
    // Null when a side is not positive, the bitmap would be larger than
    // Image::maxSide per side or Image::maxBytes, the scale is not positive and
    // finite, or cairo cannot create it. The bitmap starts transparent black.
    static std::unique_ptr<BitmapContext> make(int pixelWidth, int pixelHeight, double scale = 1);
    // A context that draws into memory it does not own (a window's surface,
    // so that a frame needs no copy to be shown): rows of premultiplied
    // 0xAARRGGBB words as premultipliedPixels() describes them, `bytesPerRow`
    // apart (a multiple of 4, at least 4 × width), which must outlive the
    // context. The memory is cleared to transparent black. Null as make(),
    // and for a null or too narrow layout.
    static std::unique_ptr<BitmapContext> makeDrawingInto(std::uint32_t* rows, int pixelWidth, int pixelHeight, int bytesPerRow, double scale = 1);
    // The picture `draw` makes on a bitmap as make() gives it, as an image
    // that keeps the very pixels it was drawn into: what makeImage() gives,
    // without a bitmap's worth of memory held beside it while it is copied.
    // None where make() gives no bitmap.
    // The picture is drawn into fresh pages: rows it leaves clear hold no
    // memory. `rowsDrawn` (y 0 the top row), when the caller knows `draw`
    // touches only those, has their pages made ready at once beforehand.
    static std::optional<Image> drawnImage(int pixelWidth, int pixelHeight, double scale, const std::function<void(BitmapContext&)>& draw,
        std::optional<ZeroedPages::Rows> rowsDrawn = std::nullopt);
    ~BitmapContext() override;

    int pixelWidth() const;
    int pixelHeight() const;
    double backingScale() const override; // pixels per point
    Size size() const; // in points
    Rect bounds() const { return { { 0, 0 }, size() }; }

    // The pixel at column x, row y, with row 0 the TOP row of the bitmap (the
    // highest y in user space), unpremultiplied. Zero outside the bitmap.
    PixelRGBA8 pixelAt(int x, int y) const;
    // Unpremultiplied RGBA8, top row first, 4 × width bytes per row: the layout
    // of PNG rows and of an SDL RGBA32 texture.
    std::vector<std::uint8_t> unpremultipliedRGBA() const;
    // A snapshot of the bitmap (premultiplied), with this context's point
    // size, kept in the drawing backend's order (Image::PixelOrder::native).
    Image makeImage() const;

    // The bitmap itself, read in place: premultiplied pixels as native-endian
    // 32-bit words 0xAARRGGBB (the layout of SDL's ARGB8888), top row first,
    // rows `bytesPerRow` apart. Valid until the next drawing call or the end
    // of the context.
    struct PremultipliedPixels {
        const std::uint32_t* rows = nullptr;
        int width = 0;
        int height = 0;
        int bytesPerRow = 0;
        const std::uint32_t* row(int y) const
        {
            return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(rows) + std::ptrdiff_t(y) * bytesPerRow);
        }
    };
    PremultipliedPixels premultipliedPixels() const;
    // Replaces the whole bitmap with rows of premultiplied native-endian
    // 0xAARRGGBB words (the layout above), `bytesPerRow` apart, top row
    // first; `length` must cover every row (else nothing changes and the
    // answer is false). The clip and state do not apply.
    bool replacePremultipliedPixels(const void* rows, std::size_t length, std::size_t bytesPerRow);

    // --- Drawing of one's own, straight into the bitmap: for routines that
    // put thousands of thin antialiased lines a frame where cairo's scan
    // conversion would cost far more than the pixels they cover. ---
    struct WritablePixels {
        std::uint32_t* rows = nullptr; // premultiplied 0xAARRGGBB, as premultipliedPixels()
        int width = 0;
        int height = 0;
        int bytesPerRow = 0;
        PixelRect bounds; // the pixels that may be changed: those asked for, within the clip
        std::uint32_t* row(int y) const
        {
            return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(rows) + std::ptrdiff_t(y) * bytesPerRow);
        }
    };
    // Lets `write` change the whole bitmap in place (bounds: all of it), for
    // drawing that paints its own pixels; the clip and state do not apply
    // and the whole bitmap counts as changed.
    void writePremultipliedPixels(const std::function<void(const WritablePixels&)>& write);
    // The bitmap for changing pixels within `bounds` (device pixels). Nothing
    // when the clip is not exactly a rectangle of whole pixels, a stroke clip
    // or a transparency layer is in force: such drawing goes through the
    // context. The caller follows the state itself (colour, operation, alpha)
    // and calls endDirectDrawing() when done, which counts the pixels handed
    // out as drawn; or, when it knows, endDirectDrawing(changed) with where
    // the pixels it changed lie, so that only those count (within the bounds).
    std::optional<WritablePixels> beginDirectDrawing(const PixelRect& bounds);
    void endDirectDrawing();
    void endDirectDrawing(const DamageRegion& changed);
    // User space (the current transform included) to the bitmap's top-down pixels.
    AffineTransform userToDeviceTransform() const;

    // --- What drawing changed, for whoever shows the bitmap elsewhere. ---
    // Known from the bounds of each drawing operation (the whole clip where
    // they are not known), so it may hold pixels that kept their value.
    // This moment in the bitmap's history of changes.
    DamageMark damageMark() const;
    // Every pixel drawing may have changed since `mark`; the whole bitmap for
    // a mark of another bitmap, or one too old to be remembered.
    DamageRegion damageSince(const DamageMark& mark) const;
    // For drawing about to give every pixel of the bitmap a value of its own
    // (a kept picture copied anew, where only what changed needs copying):
    // whether every pixel is still as it was at `mark`, but for a held-back
    // fill of the whole bitmap, which is then dropped since that drawing
    // replaces it. False, with nothing changed, when anything else was drawn
    // since, or the clip, a stroke clip or a transparency layer would keep
    // the drawing from some pixel.
    bool holdsPixelsOf(const DamageMark& mark);
    // For drawing about to give every pixel changed since `mark` a value of
    // its own (a picture repainted where it changed and where anything else
    // was drawn over it): every pixel drawn since, but for a held-back fill
    // of the whole bitmap, which is then dropped. Nothing, with nothing
    // changed, when the clip, a stroke clip or a transparency layer would
    // keep the drawing from some pixel, or `mark` is another bitmap's.
    std::optional<DamageRegion> drawnOverSince(const DamageMark& mark);

    void fillRect(const Rect& r) override;
    void fillPath(const Path& path, FillRule rule = FillRule::nonZero) override;
    void strokePath(const Path& path) override;
    void drawLinearGradient(const Gradient& g, Point start, Point end, GradientOptions options = {}) override;
    void drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter, double endRadius, GradientOptions options = {}) override;
    void drawMeshGradient(const MeshGradient& mesh, const Rect& in) override;
    void drawImage(const Image& image, const Rect& dest) override;
    void drawImage(const Image& image, const Rect& dest, const Rect& sourceRectInPoints) override;
    void drawCutout(const Image& image, const Rect& dest, const ImageCutout& cutout) override;
    // drawImage for a source whose outer two rows and columns of pixels are
    // clear: such an image shows nothing along the rectangle's edge, so it
    // is painted through the device pixels the rectangle may reach instead
    // (a few boxes of rows), the same pixels in a pass a box where a turned
    // rectangle costs one per row.
    // (With ink at its edge the edge is left soft instead of cut.) Under a
    // clip that is not a rectangle of whole pixels it draws as drawImage.
    void drawClearEdgedImage(const Image& image, const Rect& dest, const Rect& sourceRectInPoints);
    // Read the source's pixels in place (a copy only when it is this context).
    void drawBitmap(const BitmapContext& source, const Rect& dest) override;
    void drawCutout(const BitmapContext& source, const Rect& dest, const ImageCutout& cutout) override;
    void clipToPath(const Path& path, FillRule rule = FillRule::nonZero) override;
    void clipToStrokedPath(const Path& path, const StrokeStyle& style) override;
    void beginTransparencyLayer(double alpha = 1) override;
    void endTransparencyLayer() override;
    CairoSurfaceAccess* backend(std::optional<Rect> reach = std::nullopt) override;

private:
    // makeDrawingInto() for memory that is clear already, which it leaves
    // unwritten: fresh pages hold no memory until drawn on.
    static std::unique_ptr<BitmapContext> drawingIntoClear(std::uint32_t* rows, int pixelWidth, int pixelHeight, int bytesPerRow, double scale);

    // The drawing of both drawImage and drawBitmap, as a cut-out when one is given.
    void drawImageAs(const Image& image, const Rect& dest, const Rect& source, const ImageCutout* cutout);
    void drawBitmapAs(const BitmapContext& source, const Rect& dest, const ImageCutout* cutout);

    // Whether drawing now can reach every pixel: no stroke clip, no
    // transparency layer, and a clip that is exactly the whole bitmap.
    bool reachesEveryPixel() const;

    struct Impl;
    explicit BitmapContext(std::unique_ptr<Impl> impl);
    void didSave() override;
    void didRestore() override;

    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
