#include "tests/Panels/ContactSheet.h"
#include "tests/Panels/DesktopState.h"
#include "tests/Panels/KnownFaults.h"
#include "tests/Panels/PanelCatalogue.h"
#include "tests/Panels/PanelTest.h"
#include "tests/Support/PanelPixels.h"

#include "Platform/Graphics/Image.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

namespace PanelLiveSwitchTests {

using namespace hv::panels::test;
using platform::ColorScheme;

namespace {

// A person's desktop while a panel stays open: built light and left to
// right, then switched to each of these in turn.
const std::vector<DesktopState> switches {
    { ColorScheme::dark, false, false },
    { ColorScheme::dark, true, false },
    { ColorScheme::light, false, false },
    { ColorScheme::light, false, true },
};

// The panels that do not follow a switch yet: after switching to these
// states they draw otherwise than panels built in them. Each entry is
// checked to fail still, so a fix fails the test until its entry is taken
// out.
const KnownFaults knownUnfollowedSwitches({
});

// The window's picture once it has settled, drawn a second time as the
// first drawing already was: a panel switched live has been drawn once in
// its old state, and one built anew is drawn as often before they are
// compared.
platform::Image secondPicture(platform::Window& window)
{
    settle();
    auto picture = window.renderToImage();
    if (!picture)
        throw std::runtime_error("the window draws nothing");
    return *picture;
}

class PanelSwitches : public PanelTest { };

} // namespace

TEST_P(PanelSwitches, APanelSwitchedLiveDrawsAsOneBuiltInTheNewState)
{
    const std::string& name = panel().name;
    ContactSheet sheet(2);
    std::map<std::string, std::string> differences;
    DesktopScope desktop({});
    ShownPanel open = show();
    (void)open.window->renderToImage();
    for (const auto& state : switches) {
        desktop.change(state);
        const platform::Image switched = secondPicture(*open.window);
        ShownPanel built = show();
        (void)built.window->renderToImage();
        const platform::Image fresh = secondPicture(*built.window);
        sheet.add("switched to " + state.name(), switched, windowBackdrop(*open.window), {});
        sheet.add("built " + state.name(), fresh, windowBackdrop(*built.window), {});
        if (auto what = hv::test::pictureDifference(switched, fresh))
            differences[state.name()] = *what;
    }
    const auto written = sheet.write(std::filesystem::path(HV_BUILD_ROOT) / "panel-contact-sheets" / (name + "-switches.png"));
    EXPECT_TRUE(written) << written.error().description;

    for (const auto& [state, what] : differences)
        std::cout << "[ finding  ] " << name << " switched to " << state << ": " << what << '\n';
    knownUnfollowedSwitches.expectFor(name, switches, "live switch", [&](const DesktopState& state) -> std::optional<std::string> {
        const auto found = differences.find(state.name());
        return found == differences.end() ? std::nullopt : std::optional(" " + found->second);
    });
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelSwitches, ::testing::ValuesIn(allPanelCases()), panelTestName);

TEST(PanelSwitchesTable, EveryKnownFaultNamesAPanelAndASwitch)
{
    knownUnfollowedSwitches.expectNamesOnly(switches);
}

} // namespace PanelLiveSwitchTests
