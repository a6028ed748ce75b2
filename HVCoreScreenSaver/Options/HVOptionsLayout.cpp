/*
 * Walks a view tree from the root down and adapts it in place to the language the context reports.
 * Each child is mirrored against its parent's width, then aligned or refitted if it is a label or
 * button, and then visited in turn. A scroll view is entered through its document view instead of
 * its subviews. The root's own frame is left where it is.
 */
#include "HVCoreScreenSaver/Options/HVOptionsLayout.h"

#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/UserInterfaceLayoutDirection.h"

namespace hv {

namespace {

platform::UserInterfaceLayoutDirection direction(const HVSaverContext& context)
{
    return context.isRightToLeft() ? platform::UserInterfaceLayoutDirection::rightToLeft : platform::UserInterfaceLayoutDirection::leftToRight;
}

void fitTitle(platform::Button& button)
{
    // Wrapping covers a title that is still too wide at the minimum size.
    button.setWraps(true);
    button.setFont(platform::Font::systemFont(HVOptionsLayout::fittingFontSize(button.title(), button.bounds().size.width)));
}

} // namespace

double HVOptionsLayout::fittingFontSize(const std::string& title, double width)
{
    double size = platform::Font::systemFontSize();
    // A system size of 13 tries 13, 12.5, 12 and 11.5, then returns 11 without measuring it.
    while (size > minimumFontSize) {
        const auto measured = platform::ControlDrawing::measureText(title, platform::Font::systemFont(size));
        if (measured.width <= width - titleMargin)
            break;
        size -= fontStep;
    }
    return size;
}

void HVOptionsLayout::localize(platform::View& view, const HVSaverContext& context)
{
    view.setUserInterfaceLayoutDirection(direction(context));
    const double width = view.bounds().size.width;
    // A copy: nothing here adds or removes views, but the list is not ours.
    const auto subviews = view.subviews();
    for (const auto& subview : subviews) {
        const bool rightToLeft = context.isRightToLeft();
        if (rightToLeft) {
            const auto frame = subview->frame();
            // In a parent 400 wide, a view at x 20 with width 100 moves to 400 − 120 = 280.
            subview->setFrameOrigin({ width - (frame.origin.x + frame.size.width), frame.origin.y });
        }
        if (auto* label = dynamic_cast<platform::Label*>(subview.get()); label && !label->isEditable())
            label->setAlignment(rightToLeft ? platform::TextAlignment::right : platform::TextAlignment::left);
        if (auto* button = dynamic_cast<platform::Button*>(subview.get()); button && button->identifier().starts_with(fittedIdentifierPrefix))
            fitTitle(*button);
        if (auto* scrollView = dynamic_cast<platform::ScrollView*>(subview.get())) {
            // The document view is mirrored against its own width, which may differ from the
            // scroll view's.
            scrollView->setUserInterfaceLayoutDirection(view.userInterfaceLayoutDirection());
            if (auto* document = scrollView->documentView())
                localize(*document, context);
        } else {
            localize(*subview, context);
        }
    }
}

} // namespace hv
