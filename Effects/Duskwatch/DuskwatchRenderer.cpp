/*
 * Works out each frame from the tick, the seed and the settings: the tick divided by the arrival
 * interval gives the newest arrival, and render walks from the oldest one that may still show up
 * to it, rebuilding each pair as it goes. sounds rebuilds the arriving pair by the same route, so
 * a call belongs to the eyes that open on that tick. Tinted images are made on first need and then
 * copied from the cache.
 */
#include "Duskwatch/DuskwatchRenderer.h"

#include "Duskwatch/DuskwatchConfiguration.h"
#include "Duskwatch/DuskwatchEyes.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/InkedImage.h"
#include "Platform/Graphics/ResampledImageCache.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr const char* appearKey = "DuskwatchAppearRate";
constexpr const char* lingerKey = "DuskwatchLingerRate";
constexpr const char* soundKey = "DuskwatchSound";
constexpr std::int64_t soundOn = 2;
constexpr std::int64_t callCooldown = 120;
// Tinted eyes are made at twice their point size, like the sheet, so a large
// screen shows them sharp.
constexpr double tintScale = 2;

// Settings used as a divisor or as the length of a random range pass through here, so a stored
// zero or negative value cannot cause a division by zero.
std::int64_t atLeastOne(std::int64_t value)
{
    return std::max<std::int64_t>(value, 1);
}

// A bitmap of `scale` holding the pixels of `image`, a bitmap's picture
// (which keeps the bitmap's own words); none for another image.
std::unique_ptr<platform::BitmapContext> bitmapHolding(const platform::Image& image, double scale)
{
    if (image.pixelOrder() != platform::Image::PixelOrder::native)
        return nullptr;
    auto bitmap = platform::BitmapContext::make(image.pixelWidth(), image.pixelHeight(), scale);
    const auto rowBytes = static_cast<std::size_t>(image.bytesPerRow());
    if (!bitmap || !bitmap->replacePremultipliedPixels(image.storedBytes(), rowBytes * static_cast<std::size_t>(image.pixelHeight()), rowBytes))
        return nullptr;
    return bitmap;
}

} // namespace

std::shared_ptr<DuskwatchRenderer> DuskwatchRenderer::make(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read)
{
    auto eyes = DuskwatchEyes::make(bundle);
    if (!eyes)
        return nullptr;
    return std::shared_ptr<DuskwatchRenderer>(new DuskwatchRenderer(std::move(eyes), read));
}

DuskwatchRenderer::DuskwatchRenderer(std::shared_ptr<const DuskwatchEyes> eyes, const HVPreferences::Reader& read)
    : HVEffectRenderer(duskwatchControls(), "DuskwatchFrameRate", read)
    , m_eyes(std::move(eyes))
{
}

DuskwatchRenderer::~DuskwatchRenderer() = default;

// The order of the draws is part of the result: adding or moving one changes every later value for
// the same seed. The seed arithmetic wraps around, which is harmless for unsigned numbers. With a
// linger of 20 the life is 20 plus 0 to 379 ticks.
DuskwatchRenderer::Pair DuskwatchRenderer::pair(std::uint64_t arrival, std::uint64_t seed, std::int64_t linger)
{
    HVRandom g(seed + arrival * pairSeedStride);
    Pair pair;
    pair.kind = static_cast<std::int64_t>(g.integer(kinds));
    pair.calls = g.integer(3) == 0;
    pair.tint = static_cast<std::int64_t>(g.integer(tints));
    pair.u = g.unit();
    pair.v = g.unit();
    const std::int64_t l = atLeastOne(linger);
    pair.life = l + static_cast<std::int64_t>(g.integer(19 * l));
    return pair;
}

// Each closing or opening step takes five ticks. For a life of 20, ages 0 to 4 give 2, 5 to 9 give
// 1, 10 to 39 give 0, 40 to 44 give 1, 45 to 49 give 2, and from 50 on the pair is gone.
std::optional<std::int64_t> DuskwatchRenderer::stage(std::uint64_t age, std::int64_t life)
{
    const auto l = static_cast<std::uint64_t>(std::max<std::int64_t>(life, 0));
    if (age >= l + 30)
        return std::nullopt;
    if (age < 15)
        return 2 - static_cast<std::int64_t>(age / 5);
    if (age < l + 15)
        return 0;
    return std::min<std::int64_t>(static_cast<std::int64_t>((age - l - 15) / 5), 2);
}

std::uint64_t DuskwatchRenderer::firstVisibleArrival(std::uint64_t latest, std::int64_t appear, std::int64_t linger)
{
    // No pair lives longer than 20 L + 29 ticks.
    const auto lookBack = static_cast<std::uint64_t>((20 * atLeastOne(linger) + 30) / atLeastOne(appear) + 1);
    // With linger and interval both 20 the look-back is 430 / 20 + 1 = 22 arrivals, so arrival 100
    // starts the walk at 78. It may reach too far back, which costs only a skipped pair. Near the
    // start it stops at 0 instead of wrapping below it.
    return lookBack < latest ? latest - lookBack : 0;
}

double DuskwatchRenderer::eyeSize(platform::Rect rect)
{
    const double m = std::min(rect.width(), rect.height());
    const double s = m / 800;
    // A shorter side of 1080 gives 64 * 1.35 = 86.4 points. Below 120 the size stays at 9.6, which
    // is 64 * 0.15, so there is no jump at the limit; the next line keeps it within a tiny
    // rectangle.
    const double z = s >= 0.15 ? cellPoints * s : 9.6;
    return std::max(std::min(z, m), 0.5);
}

platform::Rect DuskwatchRenderer::cell(std::int64_t stage, std::int64_t kind)
{
    return { cellPoints * static_cast<double>(stage), cellPoints * static_cast<double>(kind), cellPoints, cellPoints };
}

std::vector<std::string> DuskwatchRenderer::soundNames() const
{
    // The first five names are indexed by a pair's kind, so their order must follow the rows of
    // the sheet. The crickets come last, beyond the reach of any kind.
    return { "HootOwl3.wav", "DogHowl2.wav", "Frog.wav", "HyenaCall.wav", "CoyoteBark.wav", "Crickets.wav" };
}

bool DuskwatchRenderer::soundEnabled() const
{
    return preferences()[soundKey] == soundOn;
}

std::optional<std::string> DuskwatchRenderer::loopSound() const
{
    return "Crickets.wav";
}

std::int64_t DuskwatchRenderer::soundCooldown() const
{
    return callCooldown;
}

std::vector<std::string> DuskwatchRenderer::sounds(platform::Rect, const HVFrame& frame)
{
    const std::uint64_t t = HVGeometry::tick(frame, framesPerSecond());
    const auto appear = static_cast<std::uint64_t>(atLeastOne(preferences()[appearKey]));
    // Only the tick on which a pair arrives can sound: with an interval of 20, tick 60 is arrival
    // 3 and tick 61 is silent.
    if (t % appear != 0)
        return {};
    const Pair arriving = pair(t / appear, frame.seed, preferences()[lingerKey]);
    if (!arriving.calls)
        return {};
    return { soundNames()[static_cast<std::size_t>(arriving.kind)] };
}

std::size_t DuskwatchRenderer::tintedBytes() const
{
    std::size_t bytes = 0;
    for (const auto& [key, kept] : m_tinted)
        bytes += static_cast<std::size_t>(kept.part->pixelWidth()) * static_cast<std::size_t>(kept.part->pixelHeight()) * 4;
    return bytes;
}

const DuskwatchRenderer::Tinted* DuskwatchRenderer::tinted(std::int64_t kind, std::int64_t stage, std::int64_t tint, int pixels)
{
    // Kind 1, stage 2, tint 5 gives (1 * 3 + 2) * 16 + 5 = 85, so there are at most 240 entries.
    // The size is left out of the key: an image of another size is replaced, not kept beside the
    // new one.
    const std::int64_t key = (kind * stages + stage) * tints + tint;
    const auto found = m_tinted.find(key);
    if (found != m_tinted.end() && found->second.square.wholePixelWidth == pixels)
        return &found->second;
    auto bitmap = platform::BitmapContext::make(static_cast<int>(cellPoints * tintScale), static_cast<int>(cellPoints * tintScale), tintScale);
    if (!bitmap)
        return nullptr;
    {
        // drawTinted draws into the current context, so the bitmap is made current for this block
        // only.
        platform::CurrentGraphicsContext current(bitmap.get());
        m_eyes->drawTinted(stage, kind, HVGeometry::color(static_cast<double>(tint) * 0.0625, 1));
    }
    auto drawn = pixels == bitmap->pixelWidth()
        ? std::move(bitmap)
        : platform::ResampledImageCache::resampleToBitmap(bitmap->makeImage(), pixels, pixels, platform::InterpolationQuality::medium);
    if (!drawn)
        return nullptr;
    const platform::InkedImage inked(drawn->makeImage());
    // Must be settled before the next line, which may move the bitmap away. When the ink fills the
    // whole square the bitmap is kept as it is, without a copy.
    const bool whole = inked.image().pixelWidth() == drawn->pixelWidth() && inked.image().pixelHeight() == drawn->pixelHeight();
    auto part = whole ? std::move(drawn) : bitmapHolding(inked.image(), drawn->backingScale());
    if (!part)
        return nullptr;
    return &m_tinted.insert_or_assign(key, Tinted { std::move(part), inked.cutout() }).first->second;
}

void DuskwatchRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    const std::uint64_t t = HVGeometry::tick(frame, framesPerSecond());
    const std::int64_t appear = atLeastOne(preferences()[appearKey]);
    const std::int64_t linger = preferences()[lingerKey];
    const std::uint64_t latest = t / static_cast<std::uint64_t>(appear);
    const double z = eyeSize(rect);
    // Whole device pixels, within what a bitmap may hold.
    const int pixels = static_cast<int>(std::clamp(std::round(z * context->backingScale()), 1.0, 4096.0));
    // The position fractions are spread over what the square leaves free, which keeps the whole
    // pair inside the rectangle.
    const double roomX = std::max(0.0, rect.width() - z);
    const double roomY = std::max(0.0, rect.height() - z);
    // The copies already have the drawn pixel size: they are placed, not filtered again.
    platform::GraphicsStateSaver saved(*context);
    context->setInterpolationQuality(platform::InterpolationQuality::none);
    // Going from oldest to newest puts later pairs on top where they overlap. Since n never passes
    // latest, the age below cannot go negative.
    for (std::uint64_t n = firstVisibleArrival(latest, appear, linger); n <= latest; ++n) {
        const Pair eyes = pair(n, frame.seed, linger);
        const auto blink = stage(t - n * static_cast<std::uint64_t>(appear), eyes.life);
        if (!blink)
            continue;
        // If an image cannot be made, this pair is left out and the others are still drawn.
        if (const Tinted* eyesDrawn = tinted(eyes.kind, *blink, eyes.tint, pixels))
            context->drawCutout(*eyesDrawn->part, { rect.minX() + eyes.u * roomX, rect.minY() + eyes.v * roomY, z, z }, eyesDrawn->square);
    }
}

} // namespace hv
