/*
 * Answers requests for a scaled, turned icon picture from a map, and renders the picture on a
 * miss. A request is checked first, then its angle becomes a step, and the step joins the image's
 * pixel address and the exact bits of the sizes in the key. A rendered picture is stored with a
 * copy of its source image and counted against the budget until clear() empties both together.
 * Returned pointers refer into the map, so they last only until clear().
 */
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVFlyingIconSprites.h"

#include "Platform/Graphics/BitmapContext.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

constexpr int largestSide = 4096;

bool positiveFinite(double value)
{
    return std::isfinite(value) && value > 0;
}

} // namespace

int HVFlyingIconSprites::turnStep(double rotation)
{
    if (!std::isfinite(rotation))
        return 0;
    const double turns = rotation / (2 * std::numbers::pi);
    // Subtracting the floor brings negative turns into range too: -0.25 of a turn becomes 0.75,
    // which is step 96.
    const double fraction = turns - std::floor(turns);
    // The remainder folds the top of the range back: a fraction of 0.998 rounds to 128, which is
    // step 0 again.
    return static_cast<int>(std::lround(fraction * turnSteps)) % turnSteps;
}

const platform::Image* HVFlyingIconSprites::sprite(const platform::Image& image, double iconSize, double edge, double rotation, double scale)
{
    if (!positiveFinite(iconSize) || !positiveFinite(edge) || !positiveFinite(scale))
        return nullptr;
    const double pixels = edge * scale;
    // An edge of 76 at scale 1.25 gives 95 pixels and passes; at 1.3 it gives 98.8 and is refused.
    if (!(pixels <= largestSide) || std::fabs(pixels - std::round(pixels)) > 1e-9)
        return nullptr;
    const int step = turnStep(rotation);
    const Key key { image.storedBytes(), std::bit_cast<std::uint64_t>(iconSize), std::bit_cast<std::uint64_t>(edge), std::bit_cast<std::uint64_t>(scale), step };
    if (const auto found = m_sprites.find(key); found != m_sprites.end())
        return &found->second.sprite;
    const int side = static_cast<int>(std::lround(pixels));
    const std::size_t size = static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4;
    if (m_bytes + size > byteBudget)
        return nullptr;
    auto context = platform::BitmapContext::make(side, side, scale);
    if (!context)
        return nullptr;
    context->translate(edge / 2, edge / 2);
    context->rotate(step * 2 * std::numbers::pi / turnSteps);
    // The filter the icons were always drawn with: a first turn of a full
    // burst makes up to forty pictures per step.
    context->setInterpolationQuality(platform::InterpolationQuality::medium);
    context->drawImage(image, { -iconSize / 2, -iconSize / 2, iconSize, iconSize });
    m_bytes += size;
    const auto placed = m_sprites.emplace(key, Entry { image, context->makeImage() });
    return &placed.first->second.sprite;
}

void HVFlyingIconSprites::clear()
{
    m_sprites.clear();
    m_bytes = 0;
}

} // namespace hv
