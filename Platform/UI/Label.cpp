/*
 * Measures and draws a control's text, with an optional background and bezel. The setters store a
 * value and ask for a redraw but leave the frame alone, so a caller who wants it to follow the
 * text calls sizeToFit, as the factories do. intrinsicContentSize and textRect share their insets,
 * so a frame of the intrinsic size gives the text the room it was measured for. drawRect takes
 * text and colour from virtual methods, which a subclass may replace.
 */
#include "Platform/UI/Label.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/ControlDrawing.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double horizontalInset = 2;
constexpr double bezelInset = 4;

} // namespace

Label::Label(Rect frame, std::string text)
    : Control(frame)
    , m_text(std::move(text))
{
    setAccessibilityRole("staticText");
    setAccessibilityValue(m_text);
}

Label::~Label() = default;

std::shared_ptr<Label> Label::labelWithString(std::string text)
{
    auto label = std::make_shared<Label>(Rect {}, std::move(text));
    label->sizeToFit();
    return label;
}

std::shared_ptr<Label> Label::wrappingLabelWithString(std::string text)
{
    auto label = std::make_shared<Label>(Rect {}, std::move(text));
    // Sized while wrapping is still off, so the text is measured as one line.
    label->sizeToFit();
    label->setWraps(true);
    return label;
}

void Label::setStringValue(std::string text)
{
    m_text = std::move(text);
    // The accessibility value is set separately from m_text, so whatever changes the text must
    // update both.
    setAccessibilityValue(m_text);
    setNeedsDisplay(true);
}

void Label::setTextColor(const DynamicColor& color)
{
    m_textColor = color;
    setNeedsDisplay(true);
}

void Label::setWraps(bool wraps)
{
    m_wraps = wraps;
    setNeedsDisplay(true);
}

void Label::setDrawsBackground(bool on)
{
    m_drawsBackground = on;
    setNeedsDisplay(true);
}

void Label::setBackgroundColor(const DynamicColor& color)
{
    m_backgroundColor = color;
    setNeedsDisplay(true);
}

void Label::setBezeled(bool on)
{
    m_bezeled = on;
    setNeedsDisplay(true);
}

Size Label::intrinsicContentSize() const
{
    double inset = m_bezeled ? bezelInset : horizontalInset;
    std::optional<double> wrapWidth;
    // A frame no wider than its insets, such as a new label's empty one, gives no wrap width
    // instead of a zero or negative one. A plain label 100 wide wraps at 96.
    if (m_wraps && frame().width() > 2 * inset)
        wrapWidth = frame().width() - 2 * inset;
    Size text = ControlDrawing::measureText(m_text, font(), wrapWidth);
    double lineHeight = font() ? font()->lineHeight() : 0;
    // The line height keeps room for a line when the text is empty. Bezelled text of 40.3 by 14
    // with a line height of 15.2 gives 41 + 8 = 49 by 16 + 8 = 24.
    return { std::ceil(text.width) + 2 * inset, std::ceil(std::max(text.height, lineHeight)) + (m_bezeled ? 2 * bezelInset : 0) };
}

Color Label::displayedTextColor() const
{
    return textColorForState(m_textColor);
}

Rect Label::textRect() const
{
    Rect b = bounds();
    double inset = m_bezeled ? bezelInset : horizontalInset;
    double width = std::max(0.0, b.width() - 2 * inset);
    double verticalInset = m_bezeled ? bezelInset : 0;
    double height = std::max(0.0, b.height() - 2 * verticalInset);
    return { b.minX() + inset, b.minY() + verticalInset, width, height };
}

void Label::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    // A bezel is drawn even with the background off, so it then gets a clear fill.
    const Color background = m_drawsBackground ? m_backgroundColor.resolved(environment()) : Color::clear();
    if (m_bezeled) {
        ControlDrawing::drawBezel(*context, bounds().insetBy(0.5, 0.5), 3, background, colorForState(NamedColor::controlBorder));
    } else if (m_drawsBackground) {
        GraphicsStateSaver saver(*context);
        context->setFillColor(background);
        context->fillRect(bounds());
    }
    ControlDrawing::TextOptions options = textOptions();
    options.directionFromText = true;
    options.wraps = m_wraps;
    // A field centres its single line; a label reads from its top.
    options.centredVertically = m_bezeled && !m_wraps;
    ControlDrawing::drawText(*context, displayedText(), font(), displayedTextColor(), textRect(), options);
}

} // namespace platform
