/*
 * Places and paints the failsafe screen. The layout depends on size and phase alone, so equal
 * inputs give equal frames, and drawMessage uses it to ask FailsafeMessageLayout for text of
 * matching width.
 */
#include "SaverBootstrap/SaverEntry/FailsafeDrawing.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "SaverBootstrap/SaverEntry/FailsafeMessageLayout.h"

#include <algorithm>
#include <cmath>

namespace hv::entry {

FailsafeDrawing::Layout FailsafeDrawing::layout(platform::Size size, double phase)
{
    const double width = size.width;
    const double height = size.height;
    Layout result;
    // At 1600 by 900 the width term gives 50 and the height term 112.5, so the font is 50, the
    // text 200 high and 700 remains free. At phase 0 the top is 350.
    result.fontSize = std::max(minimumFontSize, std::min(width * 0.03125, height * 0.125));
    result.textHeight = std::min(4 * result.fontSize, height);
    const double freeHeight = height - result.textHeight;
    // The sine keeps this between 0.15 and 0.85, so the text stays off both ends of the free
    // height.
    const double bob = 0.5 + 0.35 * std::sin(phase);
    result.textRect = platform::Rect(width * 0.1, std::max(0.0, freeHeight * bob), std::max(0.0, width * 0.8), result.textHeight);
    return result;
}

void FailsafeDrawing::fillBackground(platform::GraphicsContext& context, const platform::Rect& bounds)
{
    platform::GraphicsStateSaver saver(context);
    context.setFillColor(platform::Color::black());
    context.fillRect(bounds);
}

void FailsafeDrawing::drawMessage(platform::GraphicsContext& context, const platform::Rect& bounds, double phase, FailsafeMessageLayout& message)
{
    const Layout placement = layout(bounds.size, phase);
    const platform::TextLayout* textLayout = message.layout(placement.fontSize, placement.textRect.size.width);
    if (!textLayout)
        return; // no usable face: the black screen alone still says "nothing runs"

    // Text drawn into a rectangle stays inside it.
    platform::GraphicsStateSaver saver(context);
    context.clipToRect(placement.textRect);
    textLayout->draw(context, placement.textRect);
}

} // namespace hv::entry
