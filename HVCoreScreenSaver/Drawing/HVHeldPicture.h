#pragma once

#include "HVCoreScreenSaver/Drawing/HVHeldFrame.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/DamageRegion.h"
#include "Platform/Graphics/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
class BitmapContext;
class GraphicsContext;
}

namespace hv {

// A picture an effect builds up over one cycle, item after item in order
// over black, kept in the frame bitmap it is shown in rather than in a
// bitmap of its own: a window that draws straight into its surface hands
// back the same pixels next frame, so a frame that still holds the picture
// as drawn last gets only the items that became due since. Pixels something
// else drew over it are painted again from black first. Any other frame
// (another bitmap, a recording, a rectangle that is not the whole bitmap) is
// filled black and gets every item. What it remembers of the last frame is a
// cache: dropping it loses nothing. [main thread]
class HV_EXPORT HVHeldPicture {
public:
    // How the pixels something drew over the picture are painted again: the
    // items clipped to them, for items a clip leaves exactly as they are
    // drawn whole (images, rectangles on whole pixels); for items whose edges
    // the drawing system lays otherwise under a clip (strokes, curves), the
    // whole picture; or, for filled shapes that a cut between two rows of
    // pixels leaves as they are, the rows drawn over painted apart in a
    // bitmap of their own and copied in. In that last way the pixels under
    // what was drawn over are also kept as the picture left them, since it
    // is mostly drawn over the same pixels again next frame (the entrance's
    // wordmark): while it stays within them they are put back, not painted.
    enum class Repaint { clipped, whole, bands };

    explicit HVHeldPicture(Repaint repaint)
        : m_repaint(repaint)
    {
    }

    // Paints items first..<end into `context` over what it holds, as drawn
    // into `rect`; only those that may reach `within` are needed (all when
    // there is none), the context being clipped to it.
    using Painter = std::function<void(platform::GraphicsContext& context, std::size_t first, std::size_t end,
        const std::optional<platform::Rect>& within)>;

    // Draws the picture of `count` items into `rect` of `context`. `follows`
    // tells that the picture is the one drawn last (same cycle, same
    // settings) and that it has not gone back to fewer items. Items repainted
    // in bands are not exact under a clip either: a frame whose clip would
    // cut them there is refused (false), and the caller draws it otherwise.
    bool draw(platform::GraphicsContext& context, platform::Rect rect, bool follows, std::size_t count, const Painter& paint);
    // Keeps the pixels of the frame under `areas` (user space) as they are
    // now, just before shapes that are not items are drawn over the picture
    // there (a stem still growing): the next draw() into a frame that still
    // holds them puts them back, where no repaint could give them back
    // exactly. Only after draw(), within the same frame.
    void keepPixelsUnder(platform::GraphicsContext& context, const std::vector<platform::Rect>& areas);
    // Remembers the frame as it stands now, after whatever the caller drew
    // over the picture: the last call of a frame.
    void remember(platform::GraphicsContext& context, platform::Rect rect);
    void forget();

    // Whether a shape whose points lie within `bounds` and whose edges reach
    // up to `spread` points beyond them (half a stroke's width, more at its
    // joins) may change a pixel of `within` at `scale` pixels per point: a
    // painter leaves out what cannot.
    static bool mayReach(platform::Rect bounds, double spread, platform::Rect within, double scale);

private:
    // Pixels of the frame: premultiplied words, row by row.
    struct Kept {
        platform::PixelRect where;
        std::vector<std::uint32_t> words;
    };
    // Puts the kept pixels back into `context`; false, with nothing changed,
    // when it does not hand out its pixels.
    bool putBack(platform::GraphicsContext& context);
    // Gives the picture of the items the frame held back to the pixels
    // `drawnOver`; false when it cannot (the frame is then painted whole).
    bool repaint(platform::BitmapContext& frame, platform::Rect rect, const platform::DamageRegion& drawnOver, const Painter& paint);
    // The same for one rectangle of them, from the pixels kept under what was
    // drawn over or painted again in the rows it spans.
    bool repaintRows(platform::BitmapContext& frame, platform::Rect rect, platform::PixelRect pixels, const Painter& paint) const;
    // Keeps the pixels about `drawnOver` as the picture leaves them, reusing
    // those kept last frame when they still cover it: only what `changed`
    // since is read again.
    void keepUnder(const platform::BitmapContext& frame, const platform::DamageRegion& drawnOver, const platform::DamageRegion& changed);

    Repaint m_repaint;
    HVHeldFrame m_frame;
    std::size_t m_count = 0; // items the frame held when last remembered
    bool m_held = false;
    std::vector<Kept> m_kept;
    // The pixels about what was drawn over the picture last, as it left them.
    std::optional<Kept> m_under;
};

} // namespace hv
