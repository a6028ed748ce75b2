/*
 * Loads four banks of sprite frames and draws up to sixteen sprites a frame along cubic curves.
 * make() gets the banks first, shared under the bundle's resource path, and builds no renderer
 * without them. render() then turns the frame into a tick, asks flight() for each slot's sprite
 * and rectangle, and has the bank draw it through that bank's canvas. flight() keeps nothing
 * between calls: it seeds its generators anew each time, so the order of its random draws decides
 * the picture.
 */
#include "Stonefly/StoneflyRenderer.h"

#include "HVCoreScreenSaver/Drawing/HVSharedLoads.h"
#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Stonefly/StoneflyConfiguration.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr const char* saucerKey = "StoneflySaucerOn";
// A frame is a few kilobytes; anything far larger is not one of ours.
constexpr std::size_t largestFrameFile = 8u * 1024 * 1024;

std::optional<platform::Image> loadFrame(const platform::Bundle& bundle, std::size_t bank, std::int64_t number)
{
    const std::string name = std::string(StoneflyRenderer::banks[bank].name) + "." + std::to_string(number);
    const auto path = bundle.pathForResource(name, "tiff", std::string(StoneflyRenderer::banks[bank].name) + ".anim");
    if (!path)
        return std::nullopt;
    auto bytes = platform::ImageIO::readFileBounded(*path, largestFrameFile);
    if (!bytes)
        return std::nullopt;
    auto image = platform::ImageIO::decode(*bytes);
    // An image can decode and still have no usable size; it is refused here, before flight()
    // scales and places sprites by that size.
    if (!image || !HVGeometry::valid({ { 0, 0 }, image->pointSize() }))
        return std::nullopt;
    return std::move(image).value();
}

// A point on the side `side` of a W x H field, a full margin outside it.
platform::Point edge(int side, HVRandom& g, double width, double height, double margin)
{
    // Drawn before the switch, so every side uses up exactly one number and the draws that follow
    // in flight() do not depend on the side.
    const double u = g.unit();
    switch (side) {
    case 0: return { -margin, height * u };
    case 1: return { width + margin, height * u };
    case 2: return { width * u, -margin };
    default: return { width * u, height + margin };
    }
}

} // namespace

std::shared_ptr<StoneflyRenderer> StoneflyRenderer::make(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read)
{
    static HVSharedLoads<const FrameBanks> loaded;
    // Without a bundle there is no path to share under; loadFrames() then reports frame 1 of bank
    // 0 and returns null.
    auto frames = bundle ? loaded.load(bundle->resourcePath(), [&] { return loadFrames(bundle); }) : loadFrames(bundle);
    if (!frames)
        return nullptr;
    // The constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<StoneflyRenderer>(new StoneflyRenderer(std::move(frames), read));
}

std::shared_ptr<const StoneflyRenderer::FrameBanks> StoneflyRenderer::loadFrames(const std::shared_ptr<platform::Bundle>& bundle)
{
    auto frames = std::make_shared<FrameBanks>();
    for (std::size_t bank = 0; bank < banks.size(); ++bank) {
        // Each frame is taken into the bank's small form as soon as it is
        // decoded, so the decoded frames are never all held at once.
        StoneflyFrameBank::Builder builder;
        // File numbers start at 1 but bank indices at 0, so file 1 becomes frame 0; the frames
        // must be appended in this order.
        for (std::int64_t number = 1; number <= banks[bank].frames; ++number) {
            auto image = bundle ? loadFrame(*bundle, bank, number) : std::nullopt;
            if (!image) {
                HVDiagnostics::failure(bundle, {
                    .category = "resources",
                    .reason = "spriteFrameUnavailable",
                    .resource = framePath(bank, number),
                    .action = "reject-renderer-use-local-failsafe",
                });
                return nullptr;
            }
            builder.append(*image);
        }
        (*frames)[bank] = std::move(builder).finish();
    }
    return frames;
}

StoneflyRenderer::StoneflyRenderer(std::shared_ptr<const FrameBanks> frames, const HVPreferences::Reader& read)
    : HVEffectRenderer(stoneflyControls(), "StoneflyFrameRate", read)
    , m_frames(std::move(frames))
{
}

StoneflyRenderer::~StoneflyRenderer() = default;

std::string StoneflyRenderer::framePath(std::size_t bank, std::int64_t number)
{
    const std::string name = banks[bank].name;
    return name + ".anim/" + name + "." + std::to_string(number) + ".tiff";
}

std::int64_t StoneflyRenderer::animationFrame(std::int64_t first, std::uint64_t position, bool backwards, std::int64_t count)
{
    if (count < 1)
        return 0;
    // Signed: stepping back from frame 0 gives count - 1, never a wrapped
    // unsigned difference.
    const auto step = static_cast<std::int64_t>(position % static_cast<std::uint64_t>(count));
    const std::int64_t moved = backwards ? first - step : first + step;
    // The sign of % follows its left operand, hence the second round. With first 2, position 5,
    // backwards and count 9, moved is -3, and (-3 + 9) % 9 gives frame 6.
    return ((moved % count) + count) % count;
}

double StoneflyRenderer::scale(platform::Rect rect)
{
    // The tighter side decides: 1600 x 900 gives min(1.8, 2) = 1.8.
    return std::max(std::min(rect.height() / 500, rect.width() / 800), 0.1);
}

platform::Image StoneflyRenderer::image(std::size_t bank, std::int64_t frame) const
{
    return frameBank(bank).image(static_cast<std::size_t>(frame));
}

std::optional<StoneflyRenderer::Flight> StoneflyRenderer::flight(int slot, std::uint64_t tick, std::uint64_t seed, platform::Rect rect) const
{
    const auto i = static_cast<std::uint64_t>(slot);
    // Seeded without the flight number, because the period must be the same for all flights of a
    // slot before that number can be worked out from it.
    HVRandom slotGenerator(seed + slotSeedStride * i);
    const std::uint64_t period = 180 + slotGenerator.integer(241);
    const std::uint64_t offset = slotStagger * i;
    // The subtraction below is unsigned and would wrap for a slot that has not started; slot 15
    // starts at tick 345.
    if (tick < offset)
        return std::nullopt;
    Flight flight;
    flight.period = period;
    // Slot 2 has offset 46; with a period of 200, tick 500 is 454 ticks in, so flight 2 at
    // position 54.
    flight.number = (tick - offset) / period;
    flight.position = (tick - offset) % period;

    HVRandom g(seed + slotSeedStride * i + flight.number * flightSeedStride);
    // With saucers off, r stays below 90 and bank 3 cannot be chosen, while the other banks keep
    // their proportions of 13 : 26 : 51. With saucers on, they take the remaining 10 in 100.
    const std::uint64_t r = preferences()[saucerKey] == 1 ? g.integer(100) : g.integer(90);
    flight.bank = r < 13 ? 0 : r < 39 ? 1 : r < 90 ? 2 : 3;
    const bool backwards = g.integer(2) == 1;
    const std::int64_t count = banks[flight.bank].frames;
    const auto first = static_cast<std::int64_t>(g.integer(count));
    flight.frame = animationFrame(first, flight.position, backwards, count);

    const double width = rect.width();
    const double height = rect.height();
    const double s = scale(rect);
    const platform::Size size = frameBank(flight.bank).pointSize(static_cast<std::size_t>(flight.frame));
    const double w = size.width * s;
    const double h = size.height * s;
    // The curve carries the sprite's centre, so a margin of its longer side puts the whole sprite
    // outside the field at both ends.
    const double margin = std::max(w, h);
    const int side = static_cast<int>(g.integer(4));
    flight.start = edge(side, g, width, height, margin);
    // Sides are numbered in opposite pairs, 0 with 1 and 2 with 3, so flipping the lowest bit
    // gives the far side.
    flight.end = edge(side ^ 1, g, width, height, margin);
    const double c1x = width * g.unit();
    const double c1y = height * g.unit();
    const double c2x = width * g.unit();
    const double c2y = height * g.unit();

    // u goes from 0 to just under 1: the tick that would reach the end point already belongs to
    // the slot's next flight.
    const double u = static_cast<double>(flight.position) / static_cast<double>(period);
    const double v = 1 - u;
    const double a = v * v * v, b = 3 * v * v * u, c = 3 * v * u * u, d = u * u * u;
    // The Bezier weights add up to 1; at u = 0.5 they are 0.125, 0.375, 0.375 and 0.125. The
    // points are relative to the field, so the rectangle's origin is added only here, and
    // flight.start and flight.end stay without it.
    const double x = a * flight.start.x + b * c1x + c * c2x + d * flight.end.x + rect.minX();
    const double y = a * flight.start.y + b * c1y + c * c2y + d * flight.end.y + rect.minY();
    flight.drawn = { x - w / 2, y - h / 2, w, h };
    return flight;
}

void StoneflyRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    const std::uint64_t tick = HVGeometry::tick(frame, framesPerSecond());
    // Later slots are drawn over earlier ones.
    for (int slot = 0; slot < slots; ++slot) {
        if (const auto flight = this->flight(slot, tick, frame.seed, rect))
            frameBank(flight->bank).draw(*context, static_cast<std::size_t>(flight->frame), flight->drawn, m_canvases[flight->bank]);
    }
}

} // namespace hv
