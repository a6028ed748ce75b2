#include "tests/Panels/PanelCatalogue.h"

#include "tests/HVCoreScreenSaver/TestSupport.h"

#include "Cellfall/CellfallView.h"
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelWindowController.h"
#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingProfile.h"
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinPreferencesModel.h"
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinSettingsTabs.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetPreferencesModel.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetSettingsView.h"
#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVGameStatusOverlayView.h"
#include "HVBuildSettings.h"
#include "HVCoreScreenSaver/About/HVSaverAboutContent.h"
#include "HVCoreScreenSaver/About/HVSaverAboutPresenter.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/DeclarativeView.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/UI/UITestDriver.h"
#include "Platform/UI/Window.h"
#include "Stonefly/StoneflyView.h"

#include <chrono>
#include <ostream>
#include <stdexcept>
#include <thread>

namespace hv::panels::test {

namespace fs = std::filesystem;

namespace {

// The options sheets' own texts, as a saver translated into Arabic has them.
const std::map<std::string, std::string> sheetButtonsInArabic {
    { "about", "حول…" },
    { "revertDefaults", "استعادة الإعدادات الافتراضية" },
    { "done", "تم" },
};

// The toggles' titles are left out, as a translation may leave a key out:
// the English title then reads the same in both directions, and where it
// stands shows on which side the checkbox puts its box.
const std::map<std::string, std::string> cellfallInArabic {
    { "density", "المساحة الفارغة" },
    { "erase", "الخطوات قبل المسح" },
    { "rate", "إطارات في الثانية" },
};

const std::map<std::string, std::string> stoneflyInArabic {
    { "StoneflyFrameRate", "إطارات في الثانية" },
};

std::string stringsTable(const std::map<std::string, std::string>& own)
{
    std::string table;
    for (const auto* entries : { &sheetButtonsInArabic, &own }) {
        for (const auto& [key, text] : *entries)
            table += "\"" + key + "\" = \"" + text + "\";\n";
    }
    return table;
}

// The built saver `name`'s resources, under a bundle of its own with the
// given identifier, name and extra property-list entries, and an Arabic
// Saver table.
fs::path copySaver(const fs::path& folder, const std::string& bundleName, const std::string& saver, const std::string& identifier,
    const std::map<std::string, std::string>& arabic, const std::string& extraInfo = {})
{
    const auto bundle = hv::test::SaverBundleFixture { bundleName,
        hv::test::plistString("CFBundleIdentifier", identifier) + hv::test::plistString("CFBundleName", saver)
            + hv::test::plistString("CFBundleShortVersionString", "1.0") + hv::test::plistString("CFBundleVersion", "7") + extraInfo,
        { { "ar", stringsTable(arabic) } } }
                            .write(folder);
    if (!bundle)
        throw std::runtime_error("the scratch saver " + bundleName + " cannot be written");
    const fs::path built = fs::path(HV_BUILD_ROOT) / "Savers" / (saver + ".saver") / "Contents" / "Resources";
    if (!fs::exists(built))
        throw std::runtime_error(saver + " is not built (build its Saver target)");
    fs::copy(built, fs::path(bundle->resourcePath()), fs::copy_options::recursive | fs::copy_options::skip_existing);
    return bundle->bundlePath();
}

void writeMarketing(const fs::path& saver, const std::string& identifier)
{
    const fs::path folder = saver / "Contents" / "Resources" / "Marketing";
    platform::testing::writeFile(folder / "Manifest.json",
        "{\"schema\": 1, \"saverIdentifier\": \"" + identifier + "\", \"productURL\": \"" + std::string(hv::build::MakerWebsiteURL)
            + "/mac/screensavers/stonefly/\", \"movie\": \"Movie.mp4\", \"thumbnail\": \"Thumbnail.png\"}");
    platform::testing::writeFile(folder / "Movie.mp4", "movie");
    platform::testing::writeFile(folder / "Thumbnail.png", "thumbnail");
}

// Each build starts the random sequence again: under RepeatedDraws two
// builds draw the same glass finish and seed.
void restartRandomSequence()
{
    platform::resetSystemRandomForTesting();
}

template<typename View>
using SaverMaker = std::shared_ptr<View> (*)(platform::Rect, bool, const HVSaverContext&, std::shared_ptr<platform::UserDefaults>);

// A person clicks a button: a press and a release through the window at
// its centre.
void click(platform::Window& window, const std::string& identifier)
{
    platform::UITestDriver driver(window);
    if (!driver.click(identifier))
        throw std::runtime_error("cannot click " + identifier + ": " + driver.lastError());
    settle();
}

// A saver in its host's window, with its options sheet open on it.
template<typename View>
ShownPanel optionsSheet(const fs::path& saver, SaverMaker<View> make)
{
    restartRandomSequence();
    const auto context = HVSaverContext::make(platform::Bundle::open(saver.string()));
    if (!context)
        throw std::runtime_error("no saver at " + saver.string());
    auto view = make({ 0, 0, 320, 200 }, false, *context, platform::ScreenSaverDefaults::makeInMemory(context->identifier()));
    if (!view)
        throw std::runtime_error("the saver at " + saver.string() + " makes no view");
    auto host = std::make_shared<platform::Window>(platform::Rect { 0, 0, 320, 200 });
    host->setContentView(view);
    host->makeKeyAndOrderFront();
    auto sheet = view->configureSheet();
    host->beginSheet(sheet);
    settle();
    ShownPanel shown;
    shown.owners = { host, view };
    shown.window = sheet;
    shown.root = sheet->contentView().get();
    return shown;
}

// The about sheet, opened with About… from Stonefly's options sheet, on `tab`.
ShownPanel aboutSheet(const ScratchSavers& savers, AboutTab tab)
{
    ShownPanel options = optionsSheet(savers.stonefly(), &StoneflyView::make);
    click(*options.window, "options.about");
    auto* sheet = options.window->attachedSheet();
    if (!sheet)
        throw std::runtime_error("About… opened no sheet");
    auto& content = dynamic_cast<HVSaverAboutContent&>(*findView(*sheet, HVSaverAboutPresenter::contentIdentifier));
    const auto tabs = content.pickerTabs();
    const auto index = double(std::find(tabs.begin(), tabs.end(), tab) - tabs.begin());
    // The picker's segments are equally wide: a click at the tab's middle.
    const platform::Rect picker = frameInWindow(*findView(*sheet, HVSaverAboutContent::pickerIdentifier));
    platform::UITestDriver(*sheet).clickAt({ picker.minX() + (index + 0.5) * picker.width() / double(tabs.size()), picker.midY() });
    settle();
    ShownPanel shown;
    shown.owners = std::move(options.owners);
    shown.owners.push_back(options.window);
    shown.window = std::static_pointer_cast<platform::Window>(sheet->shared_from_this());
    shown.root = sheet->contentView().get();
    return shown;
}

// The share chip's popover, opened with a click on the chip of a sharing
// prototype's options sheet.
ShownPanel sharePopover(const ScratchSavers& savers)
{
    ShownPanel shown = optionsSheet(savers.sharingStonefly(), &StoneflyView::make);
    click(*shown.window, "options.share");
    shown.root = findView(*shown.window, "sharing.popover");
    if (!shown.root)
        throw std::runtime_error("the share chip opened no popover");
    return shown;
}

// A host application's window showing `view` as its whole content.
ShownPanel hostWindow(std::shared_ptr<platform::View> view, std::vector<std::shared_ptr<void>> owners)
{
    auto window = std::make_shared<platform::Window>(platform::Rect { { 0, 0 }, view->frame().size });
    window->setContentView(view);
    window->makeKeyAndOrderFront();
    settle();
    ShownPanel shown;
    shown.owners = std::move(owners);
    shown.window = std::move(window);
    shown.root = view.get();
    return shown;
}

// The about panel in the window its controller makes, for the demo profile
// with Help and Credits.
ShownPanel aboutPanel()
{
    restartRandomSequence();
    auto controller = std::make_shared<HVAboutPanelWindowController>(HVBrandingProfile::demo(), nullptr, [] { }, [] { }, nullptr, nullptr);
    controller->showWindow();
    settle();
    ShownPanel shown;
    shown.owners = { controller };
    shown.window = controller->window();
    shown.root = shown.window->contentView().get();
    return shown;
}

// The skin settings pane over a new player's preferences.
ShownPanel skinSettings()
{
    restartRandomSequence();
    std::shared_ptr<HVSkinPreferencesModel> model
        = HVSkinPreferencesModel::make(platform::UserDefaults::makeInMemory(), false, HVSkinSelection::blackChrome(), std::nullopt);
    auto pane = std::make_shared<HVSkinSettingsTabs>(*model, [] { }, [] { }, nullptr, std::make_shared<platform::View>(),
        std::make_shared<platform::View>());
    return hostWindow(pane, { model });
}

// The velvet settings over a new player's preferences, with increased
// contrast as the host reads it from the desktop.
ShownPanel velvetSettings()
{
    restartRandomSequence();
    std::shared_ptr<HVVelvetPreferencesModel> model = HVVelvetPreferencesModel::make(platform::UserDefaults::makeInMemory(),
        { "PanelVelvet", "PanelVelvetLastFinish" }, [](std::span<const HVRainbowGlassFinish> finishes) { return finishes.front(); });
    auto view = std::make_shared<HVVelvetSettingsView>(*model, platform::AccessibilityDisplayOptions::increaseContrast());
    return hostWindow(view, { model });
}

// The game heading showing a status over a game's window.
ShownPanel gameHeading()
{
    restartRandomSequence();
    auto board = std::make_shared<platform::View>(platform::Rect { 0, 0, 384, 320 });
    auto overlay = std::make_shared<HVGameStatusOverlayView>(board->bounds());
    board->addSubview(overlay);
    ShownPanel shown = hostWindow(board, {});
    overlay->setWordmark(HVBoardWordmark::status("Game Over"));
    settle();
    return shown;
}

} // namespace

ScratchSavers::ScratchSavers()
{
    copySaver(m_folder.path(), "Cellfall.saver", "Cellfall", "com.example.panels.cellfall", cellfallInArabic);
    copySaver(m_folder.path(), "Stonefly.saver", "Stonefly", "com.example.panels.stonefly", stoneflyInArabic);
    const std::string sharing = "com.example.panels.stonefly.sharing";
    writeMarketing(copySaver(m_folder.path(), "StoneflySharing.saver", "Stonefly", sharing, stoneflyInArabic,
                       "<key>HVSocialSharingPrototype</key><true/>"),
        sharing);
}

void PrintTo(const PanelCase& panel, std::ostream* out)
{
    *out << panel.name;
}

const std::vector<PanelCase>& allPanelCases()
{
    static const std::vector<PanelCase> cases {
        { "CellfallOptions", [](const ScratchSavers& savers) { return optionsSheet(savers.cellfall(), &CellfallView::make); },
            { "options.about", "options.done", "density" }, { "Classic tile size (26 points)" } },
        { "StoneflyOptions", [](const ScratchSavers& savers) { return optionsSheet(savers.stonefly(), &StoneflyView::make); },
            { "options.about", "options.done", "StoneflyFrameRate" }, { "Include flying saucers" } },
        { "AboutOverview", [](const ScratchSavers& savers) { return aboutSheet(savers, AboutTab::overview); }, { "info.done" },
            { "hV Stonefly" } },
        { "AboutSettings", [](const ScratchSavers& savers) { return aboutSheet(savers, AboutTab::settings); }, { "info.done" },
            { "hV Stonefly" } },
        { "AboutHistory", [](const ScratchSavers& savers) { return aboutSheet(savers, AboutTab::history); }, { "info.done" },
            { "hV Stonefly" } },
        { "AboutPanel", [](const ScratchSavers&) { return aboutPanel(); }, { "about.help", "about.support" }, { "Halvorn" } },
        { "SkinSettings", [](const ScratchSavers&) { return skinSettings(); },
            { "tintshell.family", "tintshell.increaseContrast", "tintshell.restoreDefaults", "tintshell.done" }, {} },
        { "VelvetSettings", [](const ScratchSavers&) { return velvetSettings(); }, { "tintshell.velvetColor" }, {} },
        { "SharePopover", [](const ScratchSavers& savers) { return sharePopover(savers); }, { "sharing.popover" },
            { "Choose what to share", "Product link" } },
        { "GameHeading", [](const ScratchSavers&) { return gameHeading(); }, {}, {} },
    };
    return cases;
}

RepeatedDraws::RepeatedDraws()
{
    platform::resetSystemRandomForTesting();
}

RepeatedDraws::~RepeatedDraws()
{
    m_seed.reset();
    platform::resetSystemRandomForTesting();
}

ShownPanel::~ShownPanel()
{
    window.reset();
}

void settle()
{
    auto& loop = platform::RunLoop::main();
    const auto device = platform::GPUDevice::systemDefault();
    // The GPU's completions reach the loop from a thread of their own, a
    // moment after the device is idle: a few quiet turns in a row tell that
    // nothing more is coming.
    for (int turn = 0, quiet = 0; turn < 200 && quiet < 3; ++turn) {
        if (device)
            device->waitUntilIdle();
        if (loop.runOnce()) {
            quiet = 0;
        } else {
            ++quiet;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

platform::View* findView(platform::Window& window, const std::string& identifier)
{
    return window.contentView() ? window.contentView()->findViewWithIdentifier(identifier) : nullptr;
}

platform::Rect frameInWindow(const platform::View& view)
{
    const platform::Point origin = platform::convertToRoot(view, view.bounds().origin);
    return { origin, view.frame().size };
}

platform::Color windowBackdrop(const platform::Window& window)
{
    return platform::resolvedColor(platform::NamedColor::windowBackground, window.environment());
}

} // namespace hv::panels::test
