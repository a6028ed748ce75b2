#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Ice/HVIceWordmarkAnimation.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/View.h"

namespace hv {

// The maker's ice wordmark at one moment of its entrance, drawn over the
// view's bounds (centred, dw = min(width × widthFraction, 2.5 × height)).
// It holds no state: each new progress is a new view. It is never hit and
// not an accessibility element. It reduces motion when asked to or when the
// system's reduce-motion setting is on. [main thread]
class HV_EXPORT HVAnimatedIceWordmark : public platform::View {
public:
    static constexpr const char* className = "HVAnimatedIceWordmark";

    // widthFraction is limited to 0.2...0.85; a value that is not finite gives 0.58.
    HVAnimatedIceWordmark(HVIceWordmarkAnimation animation, double progress, double widthFraction, bool reduceMotion, platform::Rect frame = {});

    std::string runtimeClassName() const override { return className; }

    // Whether the shared ice artwork exists (rendering it on first use).
    static bool artworkAvailable();
    // Lets go of the copies of the artwork kept for drawing its entrance
    // (made again on the next draw), once an entrance is over.
    static void forgetKeptCopies();
    // Lets go of the artwork itself with its copies, once an entrance is
    // over (rendered again for the next one).
    static void forgetArtwork();
    // The drawn width of the wordmark on a canvas.
    static double drawnWidth(platform::Size canvas, double widthFraction);

    HVIceWordmarkAnimation animation() const { return m_animation; }
    double progress() const { return m_progress; }
    double widthFraction() const { return m_widthFraction; }
    bool reduceMotion() const { return m_reduceMotion; }

    void drawRect(platform::Rect dirtyRect) override;
    platform::View* hitTest(platform::Point) override { return nullptr; }

    // Draws on a canvas of `canvas` size whose bottom-left corner is the
    // context's user-space origin.
    void draw(platform::GraphicsContext& context, platform::Size canvas) const;
    // The part of such a canvas (y-up, whole device pixels) that draw() can
    // change, for a context of `devicePixelsPerPoint` (not positive and
    // finite counts as 1) drawing images at `quality`; empty when it draws
    // nothing. A view showing one moment after another redraws only this
    // part of the last moment and of the next.
    platform::Rect drawnBounds(platform::Size canvas, double devicePixelsPerPoint = 1,
        platform::InterpolationQuality quality = platform::InterpolationQuality::automatic) const;

    // Whether `other` draws the same picture on any canvas: the same style
    // and width with every item in the same pose, as while the mark rests.
    bool drawsTheSameAs(const HVAnimatedIceWordmark& other) const;

private:
    bool reducesMotion() const;

    HVIceWordmarkAnimation m_animation;
    double m_progress;
    double m_widthFraction;
    bool m_reduceMotion;
};

} // namespace hv
