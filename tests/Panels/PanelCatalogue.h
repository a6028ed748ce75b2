#pragma once

#include "tests/Platform/FoundationFixtures.h"
#include "tests/Platform/ScopedEnvironment.h"

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class View;
class Window;
} // namespace platform

namespace hv::panels::test {

// Copies of built savers laid out as an installer lays them out, each also
// translated into Arabic so that its sheets read right to left in an Arabic
// desktop; one of them a sharing prototype with its marketing media.
class ScratchSavers {
public:
    ScratchSavers();

    std::filesystem::path cellfall() const { return m_folder.path() / "Cellfall.saver"; }
    std::filesystem::path stonefly() const { return m_folder.path() / "Stonefly.saver"; }
    std::filesystem::path sharingStonefly() const { return m_folder.path() / "StoneflySharing.saver"; }

private:
    platform::testing::TemporaryDirectory m_folder;
};

// While one lives, the panels draw their random values (an options sheet's
// glass finish, a saver's seed) from a fixed seed, the sequence starting
// again at every build: two builds of a panel can be compared.
class RepeatedDraws {
public:
    RepeatedDraws();
    ~RepeatedDraws();
    RepeatedDraws(const RepeatedDraws&) = delete;
    RepeatedDraws& operator=(const RepeatedDraws&) = delete;

private:
    std::optional<ScopedEnvironment> m_seed { std::in_place, "HV_RANDOM_SEED", "38" };
};

// A panel on the screen in the desktop's state of the moment: the window
// that shows it, the view whose text is checked (the window's content view,
// or a part of it such as a popover's content), and whatever keeps them
// alive (saver views, host windows, models). The window is let go first.
struct ShownPanel {
    std::vector<std::shared_ptr<void>> owners;
    std::shared_ptr<platform::Window> window;
    platform::View* root = nullptr;

    ShownPanel() = default;
    ShownPanel(ShownPanel&&) = default;
    ShownPanel& operator=(ShownPanel&&) = default;
    ~ShownPanel();
};

// One panel of the collection as a person opens it, and the pieces that
// stand at one side of it and so must change sides when it reads right to
// left: views by accessibility identifier (each mirrored in its superview,
// as a container lays out from its reading direction), runs of text by what
// they say (mirrored in the window; only texts that read the same in both
// languages).
struct PanelCase {
    std::string name;
    std::function<ShownPanel(const ScratchSavers&)> show;
    std::vector<std::string> sidedViews;
    std::vector<std::string> sidedTexts;
};

// The case's name, for the test's parameter.
void PrintTo(const PanelCase& panel, std::ostream* out);

// Every panel the collection shows: two options sheets with a toggle, the
// about sheet on each of its tabs, the about panel, the skin and velvet
// settings, the share popover and the game heading.
const std::vector<PanelCase>& allPanelCases();

// Runs what the panels queued on the main run loop (GPU completions, the
// first frames of their surfaces) without letting time pass.
void settle();

// The view with `identifier` in the window's tree; null when none.
platform::View* findView(platform::Window& window, const std::string& identifier);
// Where a view of the window's tree lies, in the window's content (points, y up).
platform::Rect frameInWindow(const platform::View& view);
// What shows where the window's content draws nothing: the window
// background of its environment, which the window system lays under it.
platform::Color windowBackdrop(const platform::Window& window);

} // namespace hv::panels::test
