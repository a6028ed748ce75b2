/*
 * Lays out a row of skinned buttons, one for each control, in the order given. The constructor
 * fixes the scale, sizes the run, adds the buttons and then places them, and a change of
 * environment places them again so that the row can switch direction. The buttons are kept only as
 * subviews and are found there again when needed.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinControlRun.h"

#include "Frameworks/HVBrandingKit/Skins/HVSkinButtonStyle.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinControlButton.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinShellMetrics.h"

#include <cmath>
#include <limits>

namespace hv {

namespace {

// A scale that is not a positive finite number would give a run no sensible
// size; such a run draws at scale 1.
double usableScale(double scale)
{
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

// Limits the count before the cast, since a larger value would not fit in an int.
int clampedCount(std::size_t count)
{
    return count > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                              : static_cast<int>(count);
}

} // namespace

HVSkinControlRun::HVSkinControlRun(HVSkinStyle style, double scale, std::vector<HVSkinControl> controls,
    HVSkinShareOpener opener)
    : m_style(style)
    , m_scale(usableScale(scale))
    , m_controls(std::move(controls))
{
    // The frame comes first because placeButtons reads its width and height.
    setFrameSize(idealSize());
    const HVSkinButtonStyle buttonStyle(m_style, m_scale);
    for (const auto& control : m_controls)
        addSubview(std::make_shared<HVSkinControlButton>(control, buttonStyle, opener));
    placeButtons();
}

HVSkinControlRun::~HVSkinControlRun() = default;

// Returns the buttons in subview order, skipping other views. The pointers do not own their
// buttons, so they must not outlive them.
std::vector<HVSkinControlButton*> HVSkinControlRun::buttons() const
{
    std::vector<HVSkinControlButton*> list;
    for (const auto& subview : subviews())
        if (auto* button = dynamic_cast<HVSkinControlButton*>(subview.get()))
            list.push_back(button);
    return list;
}

void HVSkinControlRun::placeButtons()
{
    // The distance between the leading edges of neighbouring buttons, with the gap scaled along
    // with the width.
    const double step = (HVSkinShellMetrics::controlSize.width + HVSkinShellMetrics::controlGap) * m_scale;
    const bool rightToLeft = environment().isRightToLeft();
    const double width = frame().size.width;
    double leading = 0;
    for (auto* button : buttons()) {
        const auto size = button->frame().size;
        // Right to left mirrors the row: in a run 100 wide, a button 20 wide at leading offset 24
        // gets x = 100 - 24 - 20 = 56.
        const double x = rightToLeft ? width - leading - size.width : leading;
        button->setFrameOrigin({ x, (frame().size.height - size.height) / 2 });
        leading += step;
    }
}

void HVSkinControlRun::viewEnvironmentDidChange()
{
    placeButtons();
}

platform::Size HVSkinControlRun::idealSize() const
{
    // Uses the number of controls rather than of subviews, so the size is known before any button
    // is added.
    const double width = HVSkinShellMetrics::runWidth(clampedCount(m_controls.size())) * m_scale;
    return { width, HVSkinShellMetrics::controlSize.height * m_scale };
}

} // namespace hv
