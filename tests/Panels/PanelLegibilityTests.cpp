#include "tests/Panels/ContactSheet.h"
#include "tests/Panels/DesktopState.h"
#include "tests/Panels/KnownFaults.h"
#include "tests/Panels/PanelCatalogue.h"
#include "tests/Panels/PanelTest.h"
#include "tests/Panels/TextLegibility.h"

#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandWebsiteButton.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Collection/HVCollectionWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/DeclarativeView.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

namespace PanelLegibilityTests {

using namespace hv::panels::test;
using platform::Rect;

namespace {

// The panels' faults today, by check: in these panels and desktop states
// the check fails. Each entry is checked to fail still, so a fix fails the
// test until its entry is taken out; every panel and state not named must
// pass.
const KnownFaults knownIllegibleText({
});

const KnownFaults knownMisplacedSides({
});

// Text is legible when it stands out at least this much from what lies
// behind it: the accessibility guidelines' least for large text, below
// which no text of a panel can be read with ease.
constexpr double leastContrast = 3;
// How far a piece may stand from the mirror image of where it stood left to
// right, in points.
constexpr double mirrorTolerance = 2;

// Text that is faint on purpose: a disabled control's, and the glass
// wordmarks' (a see-through material, not a label).
bool isFaintByDesign(const platform::View& view)
{
    if (const auto* control = dynamic_cast<const platform::Control*>(&view); control && !control->isEnabled())
        return true;
    if (const auto* declarative = dynamic_cast<const platform::DeclarativeView*>(&view); declarative && !declarative->isEnabled())
        return true;
    return dynamic_cast<const hv::HVRainbowWordmark*>(&view) || dynamic_cast<const hv::HVRainbowAuroraGlassWordmark*>(&view)
        || dynamic_cast<const hv::HVCollectionWordmark*>(&view) || dynamic_cast<const hv::HVBrandWebsiteButton*>(&view);
}

void collectFaintAreas(const platform::View& view, std::vector<Rect>& areas)
{
    if (view.isHidden())
        return;
    if (isFaintByDesign(view)) {
        areas.push_back(frameInWindow(view));
        return;
    }
    for (const auto& subview : view.subviews())
        collectFaintAreas(*subview, areas);
}

bool isInside(const Rect& bounds, const std::vector<Rect>& areas)
{
    return std::any_of(areas.begin(), areas.end(), [&](const Rect& area) { return area.contains({ bounds.midX(), bounds.midY() }); });
}

// The window drawn as it draws itself, but without any text.
platform::Image pictureWithoutText(platform::Window& window)
{
    window.setBitmapMaker([](int width, int height, double scale) {
        auto bitmap = platform::BitmapContext::make(width, height, scale);
        if (bitmap)
            bitmap->setDrawsText(false);
        return bitmap;
    });
    auto picture = window.renderToImage();
    window.setBitmapMaker(nullptr);
    if (!picture)
        throw std::runtime_error("the window draws nothing");
    return *picture;
}

// What the checked view draws, in the window's points.
std::vector<DrawnText> textsOf(platform::Window& window, platform::View& root)
{
    platform::RecordingGraphicsContext recording(window.contentSize());
    const Rect place = frameInWindow(root);
    recording.translate(place.minX() - root.bounds().minX(), place.minY() - root.bounds().minY());
    root.display(recording);
    return drawnTexts(recording.operations(), { { 0, 0 }, window.contentSize() });
}

std::string describe(const Rect& r)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(0) << "x " << r.minX() << "…" << r.maxX() << ", y " << r.minY() << "…" << r.maxY();
    return text.str();
}

// Something a check found wrong with a panel in one state.
struct Finding {
    std::string state;
    std::string what;
};

// A sided piece where it stands: a view in its superview, a text in the
// window; left to right and right to left mirror each other in that width.
struct Place {
    Rect frame;
    double width = 0;
};

// A panel as drawn in one state: where its sided pieces stand.
struct Sighting {
    std::map<std::string, Place> sidedPieces;
};

class PanelChecks : public PanelTest {
protected:
    // Draws the panel in `state`, checks its text and keeps its picture.
    Sighting look(const DesktopState& state)
    {
        DesktopScope desktop(state);
        ShownPanel shown = show();
        const platform::Image behind = pictureWithoutText(*shown.window);
        const auto texts = textsOf(*shown.window, *shown.root);
        const platform::Color backdrop = windowBackdrop(*shown.window);
        auto marks = checkTexts(state, *shown.root, texts, behind, backdrop);
        m_sheet.add(state.name(), *shown.window->renderToImage(), backdrop, std::move(marks));
        return sight(shown, texts);
    }

    // Notes every run that does not stand out from `behind` (over
    // `backdrop`) or that something hides, faint ones aside; where they are.
    std::vector<Rect> checkTexts(const DesktopState& state, const platform::View& root, const std::vector<DrawnText>& texts,
        const platform::Image& behind, const platform::Color& backdrop)
    {
        std::vector<Rect> faint;
        collectFaintAreas(root, faint);
        std::vector<Rect> marks;
        for (const auto& text : texts) {
            if (isInside(text.bounds, faint))
                continue;
            const double ratio = legibility(text, behind, backdrop);
            if (ratio >= leastContrast && !text.covered)
                continue;
            std::ostringstream what;
            what << '"' << text.text << "\" " << std::fixed << std::setprecision(2) << ratio << ":1 at " << describe(text.bounds);
            if (text.covered)
                what << ", hidden at " << describe(*text.covered);
            m_illegible.push_back({ state.name(), what.str() });
            marks.push_back(text.bounds);
        }
        return marks;
    }

    // Where the panel's sided pieces stand.
    Sighting sight(const ShownPanel& shown, const std::vector<DrawnText>& texts) const
    {
        Sighting sighting;
        for (const auto& identifier : panel().sidedViews) {
            const auto* view = shown.root->findViewWithIdentifier(identifier);
            if (view && view->superview())
                sighting.sidedPieces[identifier] = { view->frame(), view->superview()->bounds().width() };
        }
        for (const auto& said : panel().sidedTexts) {
            const auto found = std::find_if(texts.begin(), texts.end(), [&](const DrawnText& text) { return text.text == said; });
            if (found != texts.end())
                sighting.sidedPieces["\"" + said + "\""] = { found->bounds, shown.window->contentSize().width };
        }
        return sighting;
    }

    // Right to left, every sided piece stands where the mirror image of
    // its left-to-right place is.
    void compareSides(const DesktopState& state, const Sighting& leftToRight, const Sighting& rightToLeft)
    {
        for (const auto& [piece, ltr] : leftToRight.sidedPieces) {
            const auto rtl = rightToLeft.sidedPieces.find(piece);
            if (rtl == rightToLeft.sidedPieces.end()) {
                m_misplaced.push_back({ state.name(), piece + " is missing" });
                continue;
            }
            const double mirrored = rtl->second.width - ltr.frame.maxX();
            if (std::fabs(rtl->second.frame.minX() - mirrored) <= mirrorTolerance)
                continue;
            std::ostringstream what;
            what << piece << " at " << describe(rtl->second.frame) << " (left to right " << describe(ltr.frame) << ", mirrored x " << mirrored
                 << ")";
            m_misplaced.push_back({ state.name(), what.str() });
        }
    }

    std::vector<Finding> m_illegible;
    std::vector<Finding> m_misplaced;
    ContactSheet m_sheet { 4 };
};

// What `findings` hold for a state, printed for whoever reads the test's
// output, each on a line of its own; nothing when they hold nothing.
std::optional<std::string> findingsIn(const std::vector<Finding>& findings, const DesktopState& state)
{
    std::string all;
    for (const auto& finding : findings) {
        if (finding.state == state.name())
            all += "\n  " + finding.what;
    }
    return all.empty() ? std::nullopt : std::optional(all);
}

} // namespace

TEST_P(PanelChecks, TextStandsOutAndSidesFollowTheReadingDirectionInEveryDesktopState)
{
    const std::string& name = panel().name;
    std::map<std::string, Sighting> sightings;
    for (const auto& state : allDesktopStates())
        sightings[state.name()] = look(state);
    for (const auto& state : allDesktopStates()) {
        if (state.rightToLeft)
            compareSides(state, sightings[state.leftToRight().name()], sightings[state.name()]);
    }
    const auto written = m_sheet.write(std::filesystem::path(HV_BUILD_ROOT) / "panel-contact-sheets" / (name + ".png"));
    EXPECT_TRUE(written) << written.error().description;

    for (const auto& [check, findings] : { std::pair { "legibility", &m_illegible }, std::pair { "direction", &m_misplaced } }) {
        for (const auto& finding : *findings)
            std::cout << "[ finding  ] " << name << ' ' << finding.state << ' ' << check << ": " << finding.what << '\n';
    }
    knownIllegibleText.expectFor(name, allDesktopStates(), "legibility", [&](const DesktopState& state) { return findingsIn(m_illegible, state); });
    knownMisplacedSides.expectFor(name, allDesktopStates(), "direction", [&](const DesktopState& state) { return findingsIn(m_misplaced, state); });
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelChecks, ::testing::ValuesIn(allPanelCases()), panelTestName);

TEST(PanelChecksTables, EveryKnownFaultNamesAPanelAndAState)
{
    knownIllegibleText.expectNamesOnly(allDesktopStates());
    knownMisplacedSides.expectNamesOnly(allDesktopStates());
}

} // namespace PanelLegibilityTests
