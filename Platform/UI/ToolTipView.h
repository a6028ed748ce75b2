#pragma once

#include "Platform/UI/DeclarativeView.h"

#include <string>

namespace platform {

// A tool tip's bubble: the text in a small rounded box with a soft shadow.
// It never takes the pointer. PointerTracker shows and hides it.
// [main thread]
class HV_EXPORT ToolTipView : public DeclarativeView {
public:
    static constexpr const char* className = "HVToolTipView";

    explicit ToolTipView(std::string text);
    std::string runtimeClassName() const override { return className; }

    const std::string& text() const { return m_text; }
    Size sizeThatFits(ProposedSize proposal) const override;
    void drawRect(Rect dirtyRect) override;

    static constexpr double maximumWidth = 280;

private:
    std::string m_text;
};

} // namespace platform
