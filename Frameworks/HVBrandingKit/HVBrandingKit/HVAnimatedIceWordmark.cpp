#include "Frameworks/HVBrandingKit/HVBrandingKit/HVAnimatedIceWordmark.h"

#include "Frameworks/HVBrandingKit/HVBrandingKit/IceAnimationArtwork.h"
#include "Platform/Graphics/GaussianBlur.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr double defaultWidthFraction = 0.58;
constexpr double minimumScale = 0.0001;
constexpr double revealFeather = 0.08;

// One thing to draw: an image at a size, centred on a canvas point given
// with y growing downward, as the poses measure it.
struct Item {
    platform::Image image;
    platform::Size size;
    platform::Point centerFromTop;
};

// The image to draw for a blurred pose, and how far it grew on each side in
// the item's own points.
struct BlurredImage {
    platform::Image image;
    double margin = 0;
};

// Device pixels per point of the canvas, before any pose moves an item.
double pixelsPerPoint(const platform::GraphicsContext& context)
{
    const auto& t = context.currentTransform();
    const double scale = std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d)) * context.backingScale();
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

// The artwork image at the pixel size it covers on the device, so the frame
// only moves pixels instead of filtering the large artwork down. The image
// itself when the copy would not be smaller.
platform::Image drawnCopy(const IceAnimationArtwork& artwork, const platform::Image& image, platform::Size devicePixels, platform::InterpolationQuality quality)
{
    const double width = std::ceil(devicePixels.width);
    const double height = std::ceil(devicePixels.height);
    if (!(width >= 1 && height >= 1) || width >= image.pixelWidth() || height >= image.pixelHeight())
        return image;
    return artwork.drawnCopies().resampled(image, static_cast<int>(width), static_cast<int>(height), quality);
}

// A wide blur loses nothing to a smaller copy of the image, and a smaller
// copy keeps the per-frame cost of a soft-focus entrance low. The copies are
// kept with the artwork: each reduction factor is made once.
platform::Image reducedForBlur(const IceAnimationArtwork& artwork, const platform::Image& image, double sigma)
{
    const int factor = static_cast<int>(std::clamp(std::floor(sigma / 3), 1.0, 16.0));
    if (factor == 1)
        return image;
    const int width = std::max((image.pixelWidth() + factor - 1) / factor, 1);
    const int height = std::max((image.pixelHeight() + factor - 1) / factor, 1);
    return artwork.drawnCopies().resampled(image, width, height, platform::InterpolationQuality::high);
}

BlurredImage blurredFor(const IceAnimationArtwork& artwork, const Item& item, double radius)
{
    if (!(radius > 0) || !(item.size.width > 0))
        return { item.image, 0 };
    const double originalSigma = radius * std::max(item.image.pixelWidth(), 1) / item.size.width;
    const auto source = reducedForBlur(artwork, item.image, originalSigma);
    const double pointsPerPixel = item.size.width / source.pixelWidth();
    const double sigma = radius / pointsPerPixel;
    const int padding = platform::gaussianBlurPadding(sigma);
    auto blurred = artwork.blurredCopy(source, sigma, padding);
    if (!blurred)
        return { item.image, 0 };
    return { std::move(*blurred), padding * pointsPerPixel };
}

// Shows the left `reveal` of the item fully, fades it out over the last
// 8 % before that, and hides the rest.
void maskToReveal(platform::GraphicsContext& context, const platform::Rect& itemRect, double reveal)
{
    const std::vector<platform::Gradient::Stop> stops { { std::max(reveal - revealFeather, 0.0), platform::Color::white() },
        { reveal, platform::Color::clear() } };
    context.setCompositingOperation(platform::CompositingOperation::destinationIn);
    context.drawLinearGradient(platform::Gradient(stops), { itemRect.minX(), 0 }, { itemRect.maxX(), 0 }, { true, true });
}

void drawItem(platform::GraphicsContext& context, const IceAnimationArtwork& artwork, const Item& item, const HVIceWordmarkPose& pose, platform::Size canvas)
{
    platform::GraphicsStateSaver saver(context);
    context.setAlpha(pose.opacity);
    context.translate(item.centerFromTop.x, canvas.height - item.centerFromTop.y);
    context.rotate(-pose.rotation); // the pose turns clockwise on screen; user space is y-up
    context.scale(std::max(pose.scaleX, minimumScale), std::max(pose.scaleY, minimumScale));
    const platform::Rect itemRect(-item.size.width / 2, -item.size.height / 2, item.size.width, item.size.height);
    const auto drawn = blurredFor(artwork, item, pose.blur * canvas.width / 960);
    const platform::Rect destination = itemRect.insetBy(-drawn.margin, -drawn.margin);
    if (!(pose.reveal < 1)) {
        context.drawImage(drawn.image, destination);
        return;
    }
    // The layer covers only the item, not the whole canvas.
    context.clipToRect(destination);
    context.beginTransparencyLayer(1);
    context.drawImage(drawn.image, destination);
    maskToReveal(context, itemRect, pose.reveal);
    context.endTransparencyLayer();
}

bool isUsableCanvas(platform::Size canvas)
{
    return std::isfinite(canvas.width) && std::isfinite(canvas.height) && canvas.width > 0 && canvas.height > 0;
}

} // namespace

HVAnimatedIceWordmark::HVAnimatedIceWordmark(HVIceWordmarkAnimation animation, double progress, double widthFraction, bool reduceMotion, platform::Rect frame)
    : platform::View(frame)
    , m_animation(animation)
    , m_progress(progress)
    , m_widthFraction(std::isfinite(widthFraction) ? std::clamp(widthFraction, 0.2, 0.85) : defaultWidthFraction)
    , m_reduceMotion(reduceMotion)
{
    setHitTestingDisabled(true);
    setAccessibilityElement(false);
}

bool HVAnimatedIceWordmark::artworkAvailable()
{
    return IceAnimationArtwork::shared()->image().has_value();
}

double HVAnimatedIceWordmark::drawnWidth(platform::Size canvas, double widthFraction)
{
    return std::min(canvas.width * widthFraction, 2.5 * canvas.height);
}

void HVAnimatedIceWordmark::drawRect(platform::Rect)
{
    if (auto* context = platform::GraphicsContext::current())
        draw(*context, bounds().size);
}

void HVAnimatedIceWordmark::draw(platform::GraphicsContext& context, platform::Size canvas) const
{
    const auto artwork = IceAnimationArtwork::shared();
    if (!artwork->image() || !isUsableCanvas(canvas))
        return;
    const auto& image = *artwork->image();
    const double dw = drawnWidth(canvas, m_widthFraction);
    const double dh = dw * image.pixelHeight() / image.pixelWidth();
    const double k = dw / image.pixelWidth();
    const bool reduce = m_reduceMotion || platform::AccessibilityDisplayOptions::reduceMotion();
    const double p = m_progress;

    platform::GraphicsStateSaver saver(context);
    context.clipToRect({ 0, 0, canvas.width, canvas.height });
    const double devicePixels = pixelsPerPoint(context);
    const auto quality = context.interpolationQuality();
    auto itemAt = [&](const platform::Image& source, platform::Size size, const HVIceWordmarkPose& pose, double cx) {
        const platform::Size pixels { size.width * devicePixels, size.height * devicePixels };
        return Item { drawnCopy(*artwork, source, pixels, quality), size, { canvas.width / 2 + cx + pose.x * canvas.width, canvas.height / 2 + pose.y * canvas.height } };
    };
    const bool letterWise = HVIceWordmarkAnimationCases::movesLettersApart(m_animation) && !reduce && (p < 0.4 || p > 0.6);
    if (letterWise) {
        for (const auto& slice : artwork->slices()) {
            const double lw = k * slice.rect.width();
            const double cx = -dw / 2 + k * slice.rect.minX() + lw / 2;
            const auto pose = HVIceWordmarkAnimationCases::pose(m_animation, p, slice.letter, false);
            if (!(pose.opacity > 0))
                continue;
            drawItem(context, *artwork, itemAt(slice.image, { lw, dh }, pose, cx), pose, canvas);
        }
        return;
    }
    const auto pose = HVIceWordmarkAnimationCases::pose(m_animation, p, 0, reduce);
    if (!(pose.opacity > 0))
        return;
    drawItem(context, *artwork, itemAt(image, { dw, dh }, pose, 0), pose, canvas);
}

} // namespace hv
