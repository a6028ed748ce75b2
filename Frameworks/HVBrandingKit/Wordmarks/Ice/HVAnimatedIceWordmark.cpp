#include "Frameworks/HVBrandingKit/Wordmarks/Ice/HVAnimatedIceWordmark.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Ice/IceAnimationArtwork.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GaussianBlur.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/DirtyRects.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace hv {

namespace {

constexpr double defaultWidthFraction = 0.58;
constexpr double minimumScale = 0.0001;
constexpr double revealFeather = 0.08;
constexpr double copyStep = 0.8;

// One thing to draw: an image at a size, centred on a canvas point given
// with y growing downward, as the poses measure it.
struct Item {
    platform::Image image;
    platform::Size size;
    platform::Point centerFromTop;
};

// What drawing an item puts down: `source` (image points, y-up) of `image`
// into `destination` (the item's own points, centred on its middle). Only
// the part of the image holding ink, so the frame moves none of the clear
// pixels around the letters.
struct Placed {
    platform::Image image;
    platform::Rect source;
    platform::Rect destination;
    bool clearEdges = false; // the source's outer two rows and columns hold no ink
};

// Whether the outer two rows and columns of `part` (pixels, y 0 the top row)
// of `image` are clear, so that the part shows nothing along its edge.
bool edgesAreClear(const platform::Image& image, const platform::Rect& part)
{
    constexpr int ring = 2;
    const int left = static_cast<int>(part.minX());
    const int top = static_cast<int>(part.minY());
    const int right = static_cast<int>(part.maxX());
    const int bottom = static_cast<int>(part.maxY());
    if (left < 0 || top < 0 || right > image.pixelWidth() || bottom > image.pixelHeight() || right - left <= 2 * ring || bottom - top <= 2 * ring)
        return false;
    auto clear = [&](int x, int y) { return image.alphaAt(x, y) == 0; };
    auto clearRun = [&](int y, int from, int to) {
        for (int x = from; x < to; ++x) {
            if (!clear(x, y))
                return false;
        }
        return true;
    };
    for (int y = top; y < bottom; ++y) {
        const bool edgeRow = y < top + ring || y >= bottom - ring;
        if (edgeRow ? !clearRun(y, left, right) : !(clearRun(y, left, left + ring) && clearRun(y, right - ring, right)))
            return false;
    }
    return true;
}

// Device pixels per point of the canvas, before any pose moves an item.
double pixelsPerPoint(const platform::GraphicsContext& context)
{
    const auto& t = context.currentTransform();
    const double scale = std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d)) * context.backingScale();
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

// The share of its full size at which a pose's scale draws from a kept copy:
// the nearest power of 0.8 at or above it. A frame then shrinks a copy by
// less than a quarter, which the drawing system does with its bilinear
// filter; a smaller draw of the whole artwork takes a wide convolution over
// every pixel, every frame.
double copyScale(double poseScale)
{
    if (!(poseScale < 1))
        return 1;
    const double steps = std::floor(std::log(std::max(poseScale, minimumScale)) / std::log(copyStep));
    return std::pow(copyStep, std::max(steps, 0.0));
}

// `part` of the artwork image (the whole image when empty) at the pixel size
// it covers on the device, so the frame only moves pixels instead of
// filtering the large artwork down. The part at its own size when the copy
// would not be smaller.
std::optional<platform::Image> drawnCopy(const IceAnimationArtwork& artwork, const platform::Rect& part, platform::Size devicePixels,
    platform::InterpolationQuality quality)
{
    const auto& image = *artwork.image();
    const int partWidth = part.isEmpty() ? image.pixelWidth() : static_cast<int>(part.width());
    const int partHeight = part.isEmpty() ? image.pixelHeight() : static_cast<int>(part.height());
    const double width = std::max(std::ceil(devicePixels.width), 1.0);
    const double height = std::max(std::ceil(devicePixels.height), 1.0);
    if (!(std::isfinite(width) && std::isfinite(height)) || width >= partWidth || height >= partHeight) {
        if (part.isEmpty())
            return image;
        return artwork.drawnCopy(image, part, partWidth, partHeight, quality);
    }
    return artwork.drawnCopy(image, part, static_cast<int>(width), static_cast<int>(height), quality);
}

// A wide blur loses nothing to a smaller copy of the image, and a smaller
// copy keeps the per-frame cost of a soft-focus entrance low: the copy is
// reduced until the blur spans 1.5 to 3 of its pixels, where the blur and the
// filter that spreads it back over the item still match the whole image
// blurred (within a few levels of 255). Each pixel of a copy is the average
// of those it stands for: the blur that follows hides any finer filter, and
// the wide high-quality one cost more over a soft-focus entrance's factors
// than all of its frames. The
// copies are kept with the artwork: each reduction factor is made once.
platform::Image reducedForBlur(const IceAnimationArtwork& artwork, const platform::Image& image, double sigma)
{
    const int factor = static_cast<int>(std::clamp(std::floor(sigma / 1.5), 1.0, 16.0));
    if (factor == 1)
        return image;
    const int width = std::max((image.pixelWidth() + factor - 1) / factor, 1);
    const int height = std::max((image.pixelHeight() + factor - 1) / factor, 1);
    return artwork.drawnCopy(image, {}, width, height, platform::InterpolationQuality::medium).value_or(image);
}

// `pixels` (y 0 the top row) of an image of `imageSize` pixels spread over
// `rect` (y-up), as the rectangle they cover there.
platform::Rect coveredBy(const platform::Rect& pixels, platform::Size imageSize, const platform::Rect& rect)
{
    const double sx = rect.width() / imageSize.width;
    const double sy = rect.height() / imageSize.height;
    return { rect.minX() + pixels.minX() * sx, rect.maxY() - pixels.maxY() * sy, pixels.width() * sx, pixels.height() * sy };
}

// The inked part of `image` as it covers `rect`.
std::optional<Placed> inkOf(const IceAnimationArtwork& artwork, const platform::Image& image, const platform::Rect& rect)
{
    const platform::Rect ink = artwork.inkBounds(image);
    if (ink.isEmpty())
        return std::nullopt;
    const platform::Size pixels { static_cast<double>(image.pixelWidth()), static_cast<double>(image.pixelHeight()) };
    const double px = image.pointSize().width / pixels.width;
    const double py = image.pointSize().height / pixels.height;
    const platform::Rect source { ink.minX() * px, (pixels.height - ink.maxY()) * py, ink.width() * px, ink.height() * py };
    if (!edgesAreClear(image, ink)) {
        // Ink at the edge: drawn from a copy inside a clear ring instead, so
        // it too is painted through its reach, not as a turned rectangle.
        if (const auto ringed = artwork.ringedInkedPart(image)) {
            const double ring = IceAnimationArtwork::inkMargin;
            return Placed { *ringed, { { 0, 0 }, ringed->pointSize() }, coveredBy(ink.insetBy(-ring, -ring), pixels, rect), true };
        }
    }
    return Placed { image, source, coveredBy(ink, pixels, rect), edgesAreClear(image, ink) };
}

// How an item blurred by `radius` points is made: its inked part, reduced
// first where the blur is wide, blurred by `sigma` pixels with `padding`
// pixels of room to spread, placed where blurring the whole image would have
// put those pixels. Finding where it lies blurs nothing.
struct BlurPlan {
    platform::Image source;
    double sigma;
    int padding;
    platform::Rect destination;
};

// A blur's deviation in steps of an eighth of a pixel: at 75 frames a
// second neighbouring frames often share one blur, kept from the last frame,
// where each would otherwise make its own (a seventh less work over the
// entrance); the step moves the picture less than the reduced copies do.
double blurStepped(double sigma)
{
    constexpr double steps = 8;
    return std::max(std::round(sigma * steps), 1.0) / steps;
}

std::optional<BlurPlan> blurPlanFor(const IceAnimationArtwork& artwork, const platform::Image& image, const platform::Rect& rect, double radius)
{
    const double originalSigma = radius * std::max(image.pixelWidth(), 1) / rect.width();
    auto source = reducedForBlur(artwork, image, originalSigma);
    const platform::Rect ink = artwork.inkBounds(source);
    if (ink.isEmpty())
        return std::nullopt;
    const double pointsPerPixel = rect.width() / source.pixelWidth();
    const double sigma = blurStepped(radius / pointsPerPixel);
    const int padding = platform::gaussianBlurPadding(sigma);
    // As the whole image blurred would lie: grown by the padding in the
    // item's points on every side.
    const double margin = padding * pointsPerPixel;
    const platform::Rect grown = rect.insetBy(-margin, -margin);
    const platform::Size grownPixels { static_cast<double>(source.pixelWidth() + 2 * padding), static_cast<double>(source.pixelHeight() + 2 * padding) };
    const platform::Rect inGrown { ink.minX(), ink.minY(), ink.width() + 2 * padding, ink.height() + 2 * padding };
    return BlurPlan { std::move(source), sigma, padding, coveredBy(inGrown, grownPixels, grown) };
}

// The item blurred as its plan says, or unblurred where the blur cannot be made.
std::optional<Placed> blurredFor(const IceAnimationArtwork& artwork, const platform::Image& image, const platform::Rect& rect, double radius)
{
    const auto plan = blurPlanFor(artwork, image, rect, radius);
    if (!plan)
        return std::nullopt;
    // Blurred where the ink lies in the copy, not from a copy of that part.
    auto blurred = artwork.blurredCopy(plan->source, artwork.inkBounds(plan->source), plan->sigma, plan->padding);
    if (!blurred)
        return inkOf(artwork, image, rect);
    const platform::Rect whole { 0, 0, static_cast<double>(blurred->pixelWidth()), static_cast<double>(blurred->pixelHeight()) };
    return Placed { *blurred, { { 0, 0 }, blurred->pointSize() }, plan->destination, edgesAreClear(*blurred, whole) };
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

platform::Rect itemRectOf(const Item& item)
{
    return { -item.size.width / 2, -item.size.height / 2, item.size.width, item.size.height };
}

double blurRadius(const HVIceWordmarkPose& pose, platform::Size canvas)
{
    return pose.blur * canvas.width / 960;
}

// Whether a blur of `radius` points shows on the item: below a quarter of one
// of its image's pixels the Gaussian gives each neighbour less than 0.04 %,
// which moves no pixel by more than one level, and the blur is left out.
bool showsBlur(const Item& item, double radius)
{
    constexpr double smallestSigma = 0.25;
    return radius > 0 && item.size.width > 0 && radius * item.image.pixelWidth() / item.size.width >= smallestSigma;
}

// The pose's move, turn and scale of an item, from the item's own points
// (centred on its middle) to the canvas's user space, in the steps drawItem
// gives the context.
platform::AffineTransform placement(const Item& item, const HVIceWordmarkPose& pose, platform::Size canvas)
{
    return platform::AffineTransform::identity()
        .translated(item.centerFromTop.x, canvas.height - item.centerFromTop.y)
        .rotated(-pose.rotation) // the pose turns clockwise on screen; user space is y-up
        .scaled(std::max(pose.scaleX, minimumScale), std::max(pose.scaleY, minimumScale));
}

// Whether painting `placed` through the pixels it may reach leaves what
// drawing its rectangle would: its edge shows nothing, and the filter reads
// no further than two of its pixels from where a device pixel lies, as it
// does unless the image is shrunk by more than a third.
bool paintsLikeItsRectangle(const platform::BitmapContext& bitmap, const Placed& placed)
{
    if (!placed.clearEdges || placed.source.isEmpty())
        return false;
    const platform::AffineTransform t = bitmap.userToDeviceTransform();
    const double imageScaleX = placed.image.pixelWidth() / placed.image.pointSize().width;
    const double imageScaleY = placed.image.pixelHeight() / placed.image.pointSize().height;
    const double acrossX = std::hypot(t.a, t.b) * placed.destination.width() / (placed.source.width() * imageScaleX);
    const double acrossY = std::hypot(t.c, t.d) * placed.destination.height() / (placed.source.height() * imageScaleY);
    constexpr double largestShrink = 1.3;
    return std::isfinite(acrossX) && std::isfinite(acrossY) && acrossX * largestShrink >= 1 && acrossY * largestShrink >= 1;
}

void drawItem(platform::GraphicsContext& context, const IceAnimationArtwork& artwork, const Item& item, const HVIceWordmarkPose& pose, platform::Size canvas)
{
    const platform::Rect itemRect = itemRectOf(item);
    const double radius = blurRadius(pose, canvas);
    const auto placed = showsBlur(item, radius) ? blurredFor(artwork, item.image, itemRect, radius) : inkOf(artwork, item.image, itemRect);
    if (!placed)
        return;
    platform::GraphicsStateSaver saver(context);
    context.setAlpha(pose.opacity);
    context.translate(item.centerFromTop.x, canvas.height - item.centerFromTop.y);
    context.rotate(-pose.rotation);
    context.scale(std::max(pose.scaleX, minimumScale), std::max(pose.scaleY, minimumScale));
    if (!(pose.reveal < 1)) {
        if (auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context); bitmap && paintsLikeItsRectangle(*bitmap, *placed))
            bitmap->drawClearEdgedImage(placed->image, placed->destination, placed->source);
        else
            context.drawImage(placed->image, placed->destination, placed->source);
        return;
    }
    // The layer covers only the item's ink, not the whole canvas.
    context.clipToRect(placed->destination);
    context.beginTransparencyLayer(1);
    context.drawImage(placed->image, placed->destination, placed->source);
    maskToReveal(context, itemRect, pose.reveal);
    context.endTransparencyLayer();
}

// Where drawing the item can change the canvas: the rectangle it places its
// pixels in, moved by the pose.
platform::Rect reachOf(const IceAnimationArtwork& artwork, const Item& item, const HVIceWordmarkPose& pose, platform::Size canvas)
{
    const platform::Rect itemRect = itemRectOf(item);
    const double radius = blurRadius(pose, canvas);
    std::optional<platform::Rect> destination;
    if (showsBlur(item, radius)) {
        if (const auto plan = blurPlanFor(artwork, item.image, itemRect, radius))
            destination = plan->destination;
    } else if (const auto placed = inkOf(artwork, item.image, itemRect)) {
        destination = placed->destination;
    }
    if (!destination)
        return {};
    return placement(item, pose, canvas).apply(*destination);
}

// One item with the pose it is drawn in.
struct Posed {
    Item item;
    HVIceWordmarkPose pose;
};

// The poses of a moment: one for each slice while a letter-wise style moves
// the letters apart, otherwise one for the whole mark.
struct Moment {
    bool letterWise = false;
    std::vector<HVIceWordmarkPose> poses;
    friend bool operator==(const Moment&, const Moment&) = default;
};

Moment momentOf(const IceAnimationArtwork& artwork, HVIceWordmarkAnimation animation, double p, bool reduce)
{
    Moment moment;
    moment.letterWise = HVIceWordmarkAnimationCases::movesLettersApart(animation) && !reduce && (p < 0.4 || p > 0.6);
    if (!moment.letterWise) {
        moment.poses.push_back(HVIceWordmarkAnimationCases::pose(animation, p, 0, reduce));
        return moment;
    }
    for (const auto& slice : artwork.slices())
        moment.poses.push_back(HVIceWordmarkAnimationCases::pose(animation, p, slice.letter, false));
    return moment;
}

// What the wordmark is made of at a moment: the whole mark, or each letter
// on its own while a letter-wise style moves them apart; items a pose hides
// are left out. Copies are chosen for `devicePixels` pixels per point.
std::vector<Posed> posedItems(const IceAnimationArtwork& artwork, const Moment& moment, double dw, platform::Size canvas, double devicePixels,
    platform::InterpolationQuality quality)
{
    const auto& image = *artwork.image();
    const double dh = dw * image.pixelHeight() / image.pixelWidth();
    const double k = dw / image.pixelWidth();
    auto itemAt = [&](const platform::Rect& part, platform::Size size, const HVIceWordmarkPose& pose, double cx) -> std::optional<Item> {
        const platform::Size pixels { size.width * devicePixels * copyScale(pose.scaleX), size.height * devicePixels * copyScale(pose.scaleY) };
        auto copy = drawnCopy(artwork, part, pixels, quality);
        if (!copy)
            return std::nullopt;
        return Item { std::move(*copy), size, { canvas.width / 2 + cx + pose.x * canvas.width, canvas.height / 2 + pose.y * canvas.height } };
    };
    std::vector<Posed> items;
    auto add = [&](const platform::Rect& part, platform::Size size, const HVIceWordmarkPose& pose, double cx) {
        if (pose.opacity <= 0)
            return;
        if (auto item = itemAt(part, size, pose, cx))
            items.push_back({ std::move(*item), pose });
    };
    if (moment.letterWise) {
        for (std::size_t i = 0; i < artwork.slices().size() && i < moment.poses.size(); ++i) {
            const auto& slice = artwork.slices()[i];
            const double lw = k * slice.rect.width();
            add(slice.rect, { lw, dh }, moment.poses[i], -dw / 2 + k * slice.rect.minX() + lw / 2);
        }
        return items;
    }
    add({}, { dw, dh }, moment.poses.front(), 0);
    return items;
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

void HVAnimatedIceWordmark::forgetKeptCopies()
{
    if (const auto artwork = IceAnimationArtwork::existing())
        artwork->forgetKeptCopies();
}

void HVAnimatedIceWordmark::forgetArtwork()
{
    forgetKeptCopies();
    IceAnimationArtwork::forgetShared();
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
    platform::GraphicsStateSaver saver(context);
    context.clipToRect({ 0, 0, canvas.width, canvas.height });
    const auto items = posedItems(*artwork, momentOf(*artwork, m_animation, m_progress, reducesMotion()), drawnWidth(canvas, m_widthFraction), canvas,
        pixelsPerPoint(context), context.interpolationQuality());
    for (const auto& [item, pose] : items)
        drawItem(context, *artwork, item, pose, canvas);
    artwork->endMoment();
}

platform::Rect HVAnimatedIceWordmark::drawnBounds(platform::Size canvas, double devicePixelsPerPoint, platform::InterpolationQuality quality) const
{
    const auto artwork = IceAnimationArtwork::shared();
    if (!artwork->image() || !isUsableCanvas(canvas))
        return {};
    const double devicePixels = std::isfinite(devicePixelsPerPoint) && devicePixelsPerPoint > 0 ? devicePixelsPerPoint : 1;
    platform::Rect reach;
    const auto moment = momentOf(*artwork, m_animation, m_progress, reducesMotion());
    for (const auto& [item, pose] : posedItems(*artwork, moment, drawnWidth(canvas, m_widthFraction), canvas, devicePixels, quality)) {
        const platform::Rect itemReach = reachOf(*artwork, item, pose, canvas);
        if (!itemReach.isEmpty())
            reach = reach.isEmpty() ? itemReach : platform::uniteRects(reach, itemReach);
    }
    if (reach.isEmpty())
        return {};
    // Whole device pixels, with one more on every side for the edges'
    // antialiasing and the image filter, within the canvas.
    const double margin = 1 / devicePixels;
    const double left = std::floor((reach.minX() - margin) * devicePixels) / devicePixels;
    const double bottom = std::floor((reach.minY() - margin) * devicePixels) / devicePixels;
    const double right = std::ceil((reach.maxX() + margin) * devicePixels) / devicePixels;
    const double top = std::ceil((reach.maxY() + margin) * devicePixels) / devicePixels;
    return platform::intersectRects({ left, bottom, right - left, top - bottom }, { 0, 0, canvas.width, canvas.height });
}

bool HVAnimatedIceWordmark::drawsTheSameAs(const HVAnimatedIceWordmark& other) const
{
    if (m_animation != other.m_animation || m_widthFraction != other.m_widthFraction)
        return false;
    const auto artwork = IceAnimationArtwork::shared();
    return momentOf(*artwork, m_animation, m_progress, reducesMotion()) == momentOf(*artwork, other.m_animation, other.m_progress, other.reducesMotion());
}

bool HVAnimatedIceWordmark::reducesMotion() const
{
    return m_reduceMotion || platform::AccessibilityDisplayOptions::reduceMotion();
}

} // namespace hv
