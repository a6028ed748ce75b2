#include "HVCoreScreenSaver/Drawing/HVSpriteSheet.h"

#include "HVCoreScreenSaver/Drawing/HVSharedLoads.h"
#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ImageIO.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace hv {

namespace {

constexpr const char* unavailable = "spriteResourceUnavailable";
constexpr const char* decodeFailed = "spriteDecodeFailed";

void reportFailure(const std::shared_ptr<platform::Bundle>& bundle, std::string_view name, const char* reason)
{
    HVDiagnostics::failure(bundle, {
        .category = "resources",
        .reason = reason,
        .resource = std::string(name),
        .action = "reject-renderer-use-local-failsafe",
    });
}

// A point size that can scale source rectangles: a zero or non-finite side
// would make every scale factor infinite or not a number.
bool hasDrawableSize(const platform::Image& image)
{
    return HVGeometry::valid({ { 0, 0 }, image.pointSize() });
}

std::optional<platform::Image> loadImage(const platform::Bundle& bundle, std::string_view name)
{
    auto path = bundle.pathForResource(name, "");
    if (!path)
        return std::nullopt;
    auto bytes = platform::ImageIO::readFileBounded(*path, HVSpriteSheet::maximumFileBytes);
    if (!bytes)
        return std::nullopt;
    auto image = platform::ImageIO::decode(*bytes, HVSpriteSheet::maximumImageSize);
    if (!image || !hasDrawableSize(*image))
        return std::nullopt;
    return std::move(image).value();
}

// The image redrawn into a bitmap of its own pixel size, premultiplied in
// the drawing system's words with rows packed: the one format every crop is
// taken from, and drawn from without a conversion. A bitmap that
// cannot be made leaves the resource unusable; a redraw that yields no image
// is a decode failure.
struct Redrawn {
    std::optional<platform::Image> pixels;
    const char* failure = nullptr;
};

Redrawn redraw(const platform::Image& image, const HVSpriteSheet::BitmapMaker& makeBitmap)
{
    const int width = image.pixelWidth();
    const int height = image.pixelHeight();
    auto context = makeBitmap(width, height);
    if (!context)
        return { std::nullopt, unavailable };
    context->drawImage(image, platform::Rect(0, 0, width, height));
    platform::Image pixels = context->makeImage();
    if (pixels.pixelWidth() != width || pixels.pixelHeight() != height)
        return { std::nullopt, decodeFailed };
    return { std::move(pixels), nullptr };
}

double limitedAlpha(double alpha)
{
    double limited = std::isnan(alpha) ? 1 : std::fmin(alpha, 1);
    return limited < 0 ? 0 : limited;
}

} // namespace

std::shared_ptr<HVSpriteSheet> HVSpriteSheet::make(const std::shared_ptr<platform::Bundle>& bundle, std::string_view name)
{
    auto makeSheet = [&] { return make(bundle, name, [](int width, int height) { return platform::BitmapContext::make(width, height); }); };
    const auto path = bundle ? bundle->pathForResource(name, "") : std::nullopt;
    if (!path)
        return makeSheet();
    static HVSharedLoads<HVSpriteSheet> sheets;
    return sheets.load(*path, makeSheet);
}

std::shared_ptr<HVSpriteSheet> HVSpriteSheet::make(const std::shared_ptr<platform::Bundle>& bundle, std::string_view name, const BitmapMaker& makeBitmap)
{
    std::optional<platform::Image> image = bundle ? loadImage(*bundle, name) : std::nullopt;
    if (!image) {
        reportFailure(bundle, name, unavailable);
        return nullptr;
    }
    Redrawn redrawn = redraw(*image, makeBitmap);
    if (!redrawn.pixels) {
        reportFailure(bundle, name, redrawn.failure);
        return nullptr;
    }
    // The decoded file is dropped: its point size stays with the redrawn pixels.
    platform::Image source = redrawn.pixels->withPointSize(image->pointSize());
    return std::shared_ptr<HVSpriteSheet>(new HVSpriteSheet(std::move(source), std::move(*redrawn.pixels)));
}

HVSpriteSheet::HVSpriteSheet(platform::Image image, platform::Image pixels)
    : m_image(std::move(image))
    , m_pixels(std::move(pixels))
{
}

std::string HVSpriteSheet::cropKey(platform::Rect source)
{
    // Seventeen significant digits print every distinct double distinctly.
    // The key is made for every cell drawn, so the numbers are written as
    // printf's "%.17g" writes them, but without its general machinery,
    // which cost a sprite-heavy frame a tenth of its time.
    char text[160];
    char* at = text;
    const auto put = [&](std::string_view part) { at = std::copy(part.begin(), part.end(), at); };
    const auto number = [&](double value) { at = std::to_chars(at, text + sizeof text, value, std::chars_format::general, 17).ptr; };
    put("{{");
    number(source.origin.x);
    put(", ");
    number(source.origin.y);
    put("}, {");
    number(source.size.width);
    put(", ");
    number(source.size.height);
    put("}}");
    return std::string(text, at);
}

platform::Rect HVSpriteSheet::pixelRect(platform::Rect source) const
{
    const double sx = m_pixels.pixelWidth() / m_image.pointSize().width;
    const double sy = m_pixels.pixelHeight() / m_image.pointSize().height;
    return {
        source.minX() * sx,
        (m_image.pointSize().height - source.maxY()) * sy,
        source.width() * sx,
        source.height() * sy,
    };
}

std::optional<platform::Image> HVSpriteSheet::cell(platform::Rect source)
{
    const std::string key = cropKey(source);
    if (auto cached = m_crops.find(key))
        return cached;
    // A failed crop is not remembered: it is tried again on the next call.
    auto cropped = cut(source);
    if (cropped)
        m_crops.insert(key, *cropped);
    return cropped;
}

std::optional<platform::Image> HVSpriteSheet::cut(platform::Rect source) const
{
    return m_pixels.cropped(pixelRect(source));
}

void HVSpriteSheet::draw(platform::Rect source, platform::Rect in, double alpha)
{
    if (!HVGeometry::valid(source) || !HVGeometry::valid(in) || !platform::GraphicsContext::current())
        return;
    if (auto drawn = cell(source))
        drawCell(*drawn, source, in, alpha);
}

void HVSpriteSheet::drawCell(const platform::Image& cell, platform::Rect source, platform::Rect in, double alpha)
{
    if (!HVGeometry::valid(source) || !HVGeometry::valid(in))
        return;
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!context)
        return;
    platform::GraphicsStateSaver saver(*context);
    context->setAlpha(limitedAlpha(alpha));
    context->setInterpolationQuality(platform::InterpolationQuality::medium);
    context->drawImage(cell, in);
}

} // namespace hv
