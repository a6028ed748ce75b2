#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"
#include "Platform/UI/WindowVisibilityObservation.h"

#include <functional>
#include <optional>

namespace hv {

// An invisible view that says when its window shows again: each time the
// window's visibility pair turns to showing (visible, not miniaturized)
// after it was not, `reappeared` is called. The pairs come as the window
// visibility observation delivers them: the current one first, then
// changes, the last of a burst, on the main run loop. Never hit, never
// focused, not an accessibility element. [main thread]
class HV_EXPORT HVWindowReappearanceView final : public platform::View {
public:
    static constexpr const char* className = "HVWindowReappearanceView";

    explicit HVWindowReappearanceView(platform::Rect frame = {});

    std::string runtimeClassName() const override { return className; }

    std::function<void()> reappeared;
    bool wasShowing() const { return m_wasShowing; }

    void viewDidMoveToWindow() override;
    View* hitTest(platform::Point) override { return nullptr; }

private:
    platform::WindowVisibilityObservation m_visibility;
    bool m_wasShowing = false;
};

// The reappearance view as a value its holder keeps: making the view, and
// handing it the current function on every update. [main thread]
struct HV_EXPORT HVWindowReappearanceProbe {
    std::function<void()> reappeared;

    std::shared_ptr<HVWindowReappearanceView> makeNSView() const;
    void updateNSView(HVWindowReappearanceView& view) const { view.reappeared = reappeared; }
};

} // namespace hv
