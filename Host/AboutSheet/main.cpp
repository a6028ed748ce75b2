// saverabout: the about sheet of an installed saver, as its options panel
// presents it, shown in a window or rendered to PNG and driven headless.
#include "AboutContent/Shared/AboutDocument.h"
#include "HVCoreScreenSaver/About/HVAboutSheet.h"
#include "HVCoreScreenSaver/About/HVSaverAboutContent.h"
#include "HVCoreScreenSaver/About/HVSaverAboutPresenter.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Host/HostOptions.h"
#include "Host/QuotedText.h"
#include "Host/SaverDirectory.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/OutputFile.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/UITestDriver.h"

#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

// The choices of one run. An empty optional means the option was not given, which main treats as a
// step to skip or a default to leave to the presenter. The scale has no option and stays at 2
// pixels per point.
struct Options {
    std::string saver;
    std::string saversDirectory = HV_DEFAULT_SAVERS_DIR;
    std::optional<std::string> tab;
    std::optional<std::string> language;
    std::optional<std::string> preview;
    std::optional<std::string> press;
    std::string out = "about.png";
    double scale = 2;
};

const char* usage = "usage: saverabout NAME [--savers DIR] [--tab Overview|Settings|HistoryAndCredits] [--language TAG]\n"
                    "                  [--preview FILE.png] [--press done|return|escape] [--out FILE.png]\n"
                    "Presents the about sheet of NAME.saver on an options panel, as \"About...\" does, and writes\n"
                    "the sheet to --out (default about.png); --tab chooses a tab through the picker first, --press\n"
                    "closes the sheet with the key or button and reports whether it closed. --preview is the\n"
                    "frame the sheet shows (make one with saverhost capture NAME --width 560 --height 350\n"
                    "--frame 350 --rate 35 --seed 42 --watermark ice-v1 --out FILE.png).\n";

// Reads the arguments from left to right and stops at the first error, after writing one message
// to err; main then adds the usage text. When an option is repeated, the last value wins.
std::optional<Options> parse(const std::vector<std::string_view>& arguments, std::ostream& err)
{
    Options options;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string_view argument = arguments[index];
        // Takes the next argument and moves index onto it, so the loop's own step then passes over
        // it. Whatever follows is taken as the value, even another option: in "--tab --out" the
        // tab becomes "--out".
        const auto value = [&]() -> std::optional<std::string> {
            if (index + 1 >= arguments.size()) {
                err << "saverabout: " << argument << " needs a value\n";
                return std::nullopt;
            }
            return std::string(arguments[++index]);
        };
        // Points at the member that receives the value for the options stored as optionals. The
        // two paths with defaults are plain strings and have a branch of their own below.
        std::optional<std::string>* field = nullptr;
        if (argument == "--tab")
            field = &options.tab;
        else if (argument == "--language")
            field = &options.language;
        else if (argument == "--preview")
            field = &options.preview;
        else if (argument == "--press")
            field = &options.press;
        if (field) {
            *field = value();
            if (!*field)
                return std::nullopt;
        } else if (argument == "--savers" || argument == "--out") {
            const auto text = value();
            if (!text)
                return std::nullopt;
            (argument == "--out" ? options.out : options.saversDirectory) = *text;
        } else if (!argument.starts_with("--") && options.saver.empty()) {
            // Only the first bare argument becomes the name; a second one finds the name filled
            // and is refused as unknown.
            options.saver = std::string(argument);
        } else {
            err << "saverabout: unknown argument " << argument << '\n';
            return std::nullopt;
        }
    }
    if (options.saver.empty()) {
        err << "saverabout: name a saver\n";
        return std::nullopt;
    }
    // Checked before any work, so main can treat whatever is neither "done" nor "return" as
    // escape.
    if (options.press && *options.press != "done" && *options.press != "return" && *options.press != "escape") {
        err << "saverabout: --press takes done, return or escape, got " << host::quoted(*options.press) << '\n';
        return std::nullopt;
    }
    return options;
}

// Draws the sheet's content view into a bitmap and writes it to the already opened output. Returns
// the exit status for main and leaves the sheet open.
int writePNG(platform::Window& sheet, double scale, platform::OutputFile& output, std::ostream& out, std::ostream& err)
{
    const auto size = sheet.contentSize();
    // The pixel size is the size in points times the scale, with fractions cut off: a width of
    // 400.3 at scale 2 gives 800 pixels.
    auto context = platform::BitmapContext::make(int(size.width * scale), int(size.height * scale), scale);
    if (!context || !sheet.contentView()) {
        err << "saverabout: cannot draw the sheet\n";
        return host::exitOutputFailed;
    }
    sheet.contentView()->display(*context);
    const auto written = platform::ImageIO::writePNG(output, *context);
    if (!written) {
        err << "saverabout: cannot write " << output.path() << ": " << written.error().description << '\n';
        return host::exitOutputFailed;
    }
    out << "saverabout: wrote " << output.path() << '\n';
    return host::exitSuccess;
}

} // namespace

int main(int argc, char** argv)
{
    platform::markMainThread();
    // The program name is skipped; taking the minimum with 1 keeps the range valid even when argc
    // is 0.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    // Help is recognised only as the first argument; a later "--help" is refused by parse.
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::cout << usage;
        return host::exitSuccess;
    }
    const auto options = parse(arguments, std::cerr);
    if (!options) {
        std::cerr << usage;
        return host::exitUsage;
    }
    // A path that cannot take the picture is refused before any work.
    auto output = platform::OutputFile::open(options->out);
    if (!output) {
        std::cerr << "saverabout: " << output.error().description << '\n';
        return host::exitOutputFailed;
    }
    const auto path = std::filesystem::path(options->saversDirectory) / (options->saver + ".saver");
    // With an error code given, exists does not throw; a path that cannot be examined gives false
    // and is reported like an unknown saver.
    std::error_code missing;
    if (!std::filesystem::exists(path, missing)) {
        std::cerr << "saverabout: " << host::unknownSaverMessage(options->saver, options->saversDirectory) << '\n';
        return host::exitSaverFailed;
    }
    const auto bundle = platform::Bundle::open(path.string());
    // A bundle that does not open and one that yields no context both end in the message below.
    const auto context = bundle ? hv::HVSaverContext::make(bundle) : std::nullopt;
    if (!context) {
        std::cerr << "saverabout: no saver at " << path.string() << '\n';
        return host::exitSaverFailed;
    }
    std::optional<platform::Image> preview;
    if (options->preview) {
        auto image = platform::ImageIO::readFile(*options->preview);
        if (!image) {
            std::cerr << "saverabout: cannot read the preview " << *options->preview << ": " << image.error().description << '\n';
            return host::exitUsage;
        }
        preview = *image;
    }

    // The core's texts as its framework carries them in the build tree.
    hv::HVSaverAboutPresenter presenter(platform::Bundle::open(HV_CORE_RESOURCES_DIR));
    bool closed = false;
    // Set before the sheet is presented, so that no dismissal is missed; the flag decides the exit
    // status at the end.
    presenter.onDismiss = [&closed] { closed = true; };
    // The panel the sheet is presented on. It is not shown here, as the run needs no visible
    // window.
    platform::Panel options_panel(platform::Rect { 0, 0, 560, 440 });
    presenter.present(*context, preview, options_panel, options->language);
    // The presenter's panel is the evidence that the sheet opened; the driver and the picture both
    // work on it.
    const auto sheet = presenter.panel();
    if (!sheet) {
        std::cerr << "saverabout: the sheet did not open\n";
        return host::exitSaverFailed;
    }
    platform::UITestDriver driver(*sheet);
    if (options->tab) {
        const auto tab = hv::aboutTab(*options->tab);
        auto* content = driver.find<hv::HVSaverAboutContent>(hv::HVSaverAboutPresenter::contentIdentifier);
        // An unknown tab name and a sheet without the expected content share one message and end
        // the run before a picture is drawn.
        if (!tab || !content) {
            std::cerr << "saverabout: --tab takes Overview, Settings or HistoryAndCredits\n";
            return host::exitUsage;
        }
        const auto tabs = content->pickerTabs();
        // The picker is driven by position, so the tab is turned into its index in the picker's
        // own order: the second tab listed gives segment 1.
        const auto segment = std::size_t(std::find(tabs.begin(), tabs.end(), *tab) - tabs.begin());
        if (!driver.chooseSegment(hv::HVSaverAboutContent::pickerIdentifier, segment)) {
            std::cerr << "saverabout: " << driver.lastError() << '\n';
            return host::exitOutputFailed;
        }
    }
    // The picture is taken after the tab is chosen and before the press, which may close the
    // sheet.
    const int status = writePNG(*sheet, options->scale, *output, std::cout, std::cerr);
    if (!options->press)
        return status;
    bool pressed = false;
    if (*options->press == "done")
        pressed = driver.click(hv::HVSaverAboutPresenter::doneIdentifier);
    else if (*options->press == "return")
        pressed = driver.pressKey(platform::Key::returnKey);
    else
        pressed = driver.pressKey(platform::Key::escape);
    // Reported as closed only when the driver delivered the press, the dismissal callback ran and
    // the presenter no longer has a panel.
    std::cout << "saverabout: " << *options->press << (pressed && closed && !presenter.panel() ? " closed the sheet" : " left the sheet open")
              << '\n';
    // A closed sheet passes on the picture's status, so a failed write still shows; a sheet left
    // open fails the run even when the picture was written.
    return closed ? status : host::exitOutputFailed;
}
