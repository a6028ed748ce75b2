/*
 * Turns a description of artwork into the list of images that the icons cycle through. images()
 * picks the path by payload case, and the strip and folder helpers check their numbers before they
 * draw or read frames, so the frame limit also bounds that work. A folder is all or nothing, while
 * a strip leaves out a band that cannot be drawn. Equality visits both payloads at once, so two
 * different cases compare unequal.
 */
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutAnimationArtwork.h"

#include "Platform/Foundation/TextUtilities.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace hv {

namespace {

using Frames = std::vector<platform::Image>;

Frames fallbackOnly(const platform::Image& fallback)
{
    return { fallback };
}

// A folder name part that cannot leave the folder: no separator, no NUL, and
// not a reference to the folder itself or its parent.
bool isSafePrefix(const std::string& prefix)
{
    return prefix.find('/') == std::string::npos && prefix.find('\0') == std::string::npos && prefix != "." && prefix != "..";
}

std::optional<platform::Image> readRegularImage(const std::filesystem::path& path)
{
    // The error_code overload reports a missing or unreadable path without throwing, so it simply
    // gives no image.
    std::error_code error;
    // Only regular files (or links to them): a FIFO or device would block or
    // never end.
    if (!std::filesystem::is_regular_file(path, error) || error)
        return std::nullopt;
    auto image = platform::ImageIO::readFile(path.string(), HVBrandingImageSource::maximumImageSize);
    if (!image)
        return std::nullopt;
    return std::move(image).value();
}

// One band of the strip in a one-pixel-per-point bitmap; none when the bitmap
// cannot be made.
std::optional<platform::Image> stripFrame(const platform::Image& strip, double frameHeight, std::int64_t index)
{
    const auto stripSize = strip.pointSize();
    // Both sides were checked against the image's own size, which the
    // image limits keep far inside int.
    const int width = static_cast<int>(std::floor(stripSize.width));
    // The bitmap takes whole pixels, so a frame 20.5 points tall is drawn into 20 rows.
    const int height = static_cast<int>(std::floor(frameHeight));
    auto context = platform::BitmapContext::make(width, height, 1);
    if (!context)
        return std::nullopt;
    context->setCompositingOperation(platform::CompositingOperation::copy);
    // Frame 2 of a strip with 32-point frames starts at 64 points.
    const platform::Rect band { 0, static_cast<double>(index) * frameHeight, stripSize.width, frameHeight };
    context->drawImage(strip, { 0, 0, static_cast<double>(width), static_cast<double>(height) }, band);
    // Gives back the unrounded size, so a 20.5-point frame still lays out at 20.5 points.
    return context->makeImage().withPointSize({ stripSize.width, frameHeight });
}

Frames stripFrames(const HVAboutAnimationArtwork::VerticalStrip& strip, const platform::Image& fallback)
{
    const auto image = strip.source.nsImage();
    if (!image)
        return fallbackOnly(fallback);
    // The bounds first: only then is the frame count a small number.
    if (!std::isfinite(strip.frameHeight) || strip.frameHeight <= 0 || strip.lowerFrame < 0 || strip.upperFrame <= strip.lowerFrame)
        return fallbackOnly(fallback);
    // With 0 <= lowerFrame < upperFrame already checked, this subtraction cannot overflow.
    const std::int64_t count = strip.upperFrame - strip.lowerFrame;
    if (count > HVAboutAnimationArtwork::maximumFrames)
        return fallbackOnly(fallback);
    // The strip must reach the top of the last frame used, counted from its bottom edge: frames
    // [2, 6) of 32 points need 192 points, not 128.
    if (image->pointSize().height < static_cast<double>(strip.upperFrame) * strip.frameHeight)
        return fallbackOnly(fallback);
    Frames frames;
    for (std::int64_t index = strip.lowerFrame; index < strip.upperFrame; ++index) {
        if (auto frame = stripFrame(*image, strip.frameHeight, index))
            frames.push_back(*std::move(frame));
    }
    return frames;
}

Frames animationFrames(const HVAboutAnimationArtwork::Animation& animation, const platform::Image& fallback)
{
    const auto folder = animation.directory.resourceURL();
    if (!folder || !isSafePrefix(animation.prefix))
        return fallbackOnly(fallback);
    // A count of zero or less gives the fallback, not an empty list.
    if (animation.frameCount < 1 || animation.frameCount > HVAboutAnimationArtwork::maximumFrames)
        return fallbackOnly(fallback);
    Frames frames;
    // Numbers start at 1 without padding: the prefix "spin" with a count of 3 reads spin.1.tiff,
    // spin.2.tiff and spin.3.tiff.
    for (std::int64_t number = 1; number <= animation.frameCount; ++number) {
        const auto name = animation.prefix + "." + std::to_string(number) + ".tiff";
        auto frame = readRegularImage(std::filesystem::path(*folder) / name);
        // One missing frame discards those already read, so an animation does not play with a gap.
        if (!frame)
            return fallbackOnly(fallback);
        frames.push_back(*std::move(frame));
    }
    return frames;
}

bool sameFloat(double a, double b)
{
    return a == b;
}

// std::visit over two variants needs a call for every pairing of cases. The overloads for equal
// cases win over the template, which catches the mixed pairs and answers false.
struct PayloadEquality {
    bool operator()(const HVAboutAnimationArtwork::Image& a, const HVAboutAnimationArtwork::Image& b) const
    {
        return a.source == b.source;
    }
    bool operator()(const HVAboutAnimationArtwork::VerticalStrip& a, const HVAboutAnimationArtwork::VerticalStrip& b) const
    {
        return a.source == b.source && sameFloat(a.frameHeight, b.frameHeight) && a.lowerFrame == b.lowerFrame && a.upperFrame == b.upperFrame;
    }
    bool operator()(const HVAboutAnimationArtwork::Animation& a, const HVAboutAnimationArtwork::Animation& b) const
    {
        // Prefixes that differ only in Unicode composition count as equal, such as an accented
        // letter written as one code point or as a letter plus a combining accent. The plain
        // comparison first spares the normalizing when the bytes already match.
        return a.directory == b.directory
            && (a.prefix == b.prefix || platform::normalizeNFC(a.prefix) == platform::normalizeNFC(b.prefix))
            && a.frameCount == b.frameCount;
    }
    bool operator()(const HVAboutAnimationArtwork::AppIcon&, const HVAboutAnimationArtwork::AppIcon&) const { return true; }
    template<typename A, typename B>
    bool operator()(const A&, const B&) const { return false; }
};

} // namespace

HVAboutAnimationArtwork HVAboutAnimationArtwork::image(HVBrandingImageSource source)
{
    return HVAboutAnimationArtwork(Image { std::move(source) });
}

HVAboutAnimationArtwork HVAboutAnimationArtwork::verticalStrip(HVBrandingImageSource source, double frameHeight, std::int64_t lowerFrame, std::int64_t upperFrame)
{
    return HVAboutAnimationArtwork(VerticalStrip { std::move(source), frameHeight, lowerFrame, upperFrame });
}

HVAboutAnimationArtwork HVAboutAnimationArtwork::animation(HVBrandingImageSource directory, std::string prefix, std::int64_t frameCount)
{
    return HVAboutAnimationArtwork(Animation { std::move(directory), std::move(prefix), frameCount });
}

HVAboutAnimationArtwork HVAboutAnimationArtwork::appIcon()
{
    return HVAboutAnimationArtwork(AppIcon {});
}

std::vector<platform::Image> HVAboutAnimationArtwork::images(const platform::Image& fallback) const
{
    // kind() casts the variant's index, so Case and Payload must list their cases in the same
    // order; otherwise std::get would throw here.
    switch (kind()) {
    case Case::image: {
        auto image = std::get<Image>(m_payload).source.nsImage();
        return image ? Frames { *std::move(image) } : fallbackOnly(fallback);
    }
    case Case::verticalStrip:
        return stripFrames(std::get<VerticalStrip>(m_payload), fallback);
    case Case::animation:
        return animationFrames(std::get<Animation>(m_payload), fallback);
    case Case::appIcon:
        // Here the fallback is the intended picture, not a sign of failure.
        break;
    }
    return fallbackOnly(fallback);
}

bool operator==(const HVAboutAnimationArtwork& a, const HVAboutAnimationArtwork& b)
{
    return std::visit(PayloadEquality {}, a.m_payload, b.m_payload);
}

} // namespace hv
