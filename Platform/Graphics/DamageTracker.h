#pragma once

// Internal to the platform layer: the bookkeeping of a bitmap context.

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/DamageRegion.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/StrokeStyle.h"

#include <array>
#include <optional>
#include <vector>

namespace platform {

// A fill that gives every pixel it covers the same value whatever was there:
// the colour cairo paints with its SOURCE operator.
struct FlatFill {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    friend bool operator==(const FlatFill&, const FlatFill&) = default;
};

// What a bitmap context's drawing changed, in the bitmap's device pixels, kept
// from the bounds of each operation: where they are not known, the whole clip
// counts. Also what the bitmap holds, as far as that saves work: a fill that
// covers every pixel with one value waits until something else draws or
// reads the pixels, so a later such fill makes it redundant, and when the
// bitmap already holds that value outside what was drawn since, only that
// part is painted again.
class DamageTracker {
public:
    DamageTracker(int width, int height);

    PixelRect whole() const { return { 0, 0, m_width, m_height }; }

    // --- The clip, as far as it limits what drawing can change. Pushed and
    // popped with the context's saves and transparency layers. ---
    void pushClip();
    void popClip();
    void clipTo(const Path& path, const AffineTransform& userToDevice);
    void clipToNothing();
    PixelRect clipBounds() const { return m_clip.bounds; }
    // Whether the clip is clipBounds() pixel for pixel.
    bool clipIsExact() const { return m_clip.exact; }

    // --- The device pixels an operation can touch, before the clip. ---
    PixelRect fillBounds(const Path& path, const AffineTransform& userToDevice) const;
    PixelRect strokeBounds(const Path& path, const StrokeStyle& style, const AffineTransform& userToDevice) const;
    PixelRect rectBounds(const Rect& rect, const AffineTransform& userToDevice) const;
    // Whether `rect` drawn through the transform covers every pixel whole,
    // with nothing clipped away.
    bool coversEverything(const Rect& rect, const AffineTransform& userToDevice) const;

    // An operation drew within `bounds` (limited here to the clip).
    void drew(const PixelRect& bounds);

    // --- Fills of the whole bitmap with one value. ---
    void deferFlatFill(const FlatFill& fill) { m_pendingFill = fill; }
    struct Settlement {
        FlatFill fill;
        DamageRegion where; // what still has to be painted
    };
    // Takes the waiting fill, if any, and tells where it has to paint.
    std::optional<Settlement> settle();
    // Forgets the waiting fill, for drawing that replaces every pixel it
    // would have painted.
    void dropWaitingFill() { m_pendingFill.reset(); }

    // --- History: what changed between marks. ---
    DamageMark mark();
    // Whether `mark` is one of this bitmap's, however old.
    bool madeMark(const DamageMark& mark) const { return mark.bitmap == m_identity && mark.epoch != 0; }
    // Everything recorded since `mark` (a waiting fill is not: settle first).
    DamageRegion since(const DamageMark& mark) const;

private:
    static constexpr std::size_t keptEpochs = 8;

    struct Clip {
        PixelRect bounds;
        bool exact = true; // the clip is `bounds`, pixel for pixel
    };
    void record(const PixelRect& bounds);

    int m_width;
    int m_height;
    std::uint64_t m_identity;
    Clip m_clip;
    std::vector<Clip> m_clipStack;
    // The bitmap holds `m_backdrop` everywhere outside `m_drawnOverBackdrop`.
    FlatFill m_backdrop; // a new bitmap is transparent black
    DamageRegion m_drawnOverBackdrop;
    std::optional<FlatFill> m_pendingFill;
    std::uint64_t m_epoch = 0;
    std::array<DamageRegion, keptEpochs> m_epochs;
};

} // namespace platform
