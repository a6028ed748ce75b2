/*
 * Paints a frame from its index, its seed and the target rectangle alone, so equal input gives
 * equal pictures. Without a current graphics context it draws nothing.
 */
#include "FixtureRenderer.h"

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace fixture {

void FixtureRenderer::render(platform::Rect in, const hv::HVFrame& frame)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    const double barWidth = in.width() / barCount;
    const double stripHeight = in.height() / barCount;
    for (int bar = 0; bar < barCount; ++bar) {
        // At index 9, bar 0 takes place 1 and hue 0.125. The colours repeat every 8 frames.
        const auto place = (frame.index + static_cast<std::uint64_t>(bar)) % barCount;
        context->setFillColor(platform::Color::fromHSB(double(place) / barCount, 0.8, 1));
        context->fillRect({ in.minX() + bar * barWidth, in.minY(), barWidth, in.height() - stripHeight });
    }
    // Seeds 360 apart share a hue: 42 and 402 both give 42/360.
    context->setFillColor(platform::Color::fromHSB(double(frame.seed % 360) / 360, 1, 1));
    context->fillRect({ in.minX(), in.maxY() - stripHeight, in.width(), stripHeight });
}

} // namespace fixture
