/*
 * Turns the command line into one component's options, or into an error that says what was
 * expected. The first argument chooses the component; parseComponent then walks through the rest,
 * offering each argument to the component's own parser before the shared one. Both read from the
 * same Arguments cursor, so an option takes its value simply by asking for the next argument. The
 * picture size is judged last, when size and scale are both known. The help text and several
 * messages build their lists from the same tables the parser looks names up in.
 */
#include "Gallery/GalleryOptions.h"

#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutAnimationStyle.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinFinish.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureError.h"
#include "Gallery/GalleryPicture.h"
#include "Gallery/WaterChoices.h"
#include "Platform/Graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <type_traits>

namespace gallery {

namespace {

// The refusals made in this parser go through here, so they share one domain and one code and
// differ only in their text.
platform::Error usage(std::string text)
{
    return platform::Error { "HVGallery", 64, std::move(text) };
}

// Joins the names with commas between them and none at the ends; an empty list gives an empty
// text.
std::string names(const auto& choices)
{
    std::string joined;
    for (const auto& choice : choices)
        joined += (joined.empty() ? "" : ", ") + choice.name;
    return joined;
}

// A number from `low` to `high`; none for any other text.
std::optional<double> parseNumber(std::string_view text, double low, double high)
{
    // strtod needs text that ends in a null character, which a string_view does not promise, hence
    // the copy.
    const std::string copy(text);
    char* end = nullptr;
    const double number = std::strtod(copy.c_str(), &end);
    // The end must be the end of the text, so "2x" is refused. Empty text needs its own test,
    // because there strtod stops at the start, which is also the end. The range is written as a
    // negated "inside", so that NaN, for which both comparisons are false, is refused too. Leading
    // blanks pass, since strtod skips them.
    if (copy.empty() || end != copy.c_str() + copy.size() || !(number >= low && number <= high))
        return std::nullopt;
    return number;
}

std::string aboutStyleNames()
{
    std::string joined;
    for (const auto style : hv::allAboutAnimationStyles)
        joined += (joined.empty() ? "" : ", ") + std::string(hv::aboutAnimationStyleName(style));
    return joined;
}

// What a picture may measure, in words.
std::string pictureLimits()
{
    // Four bytes a pixel, so the byte limit divided by 4 is the pixel limit.
    constexpr std::uint64_t mostPixels = platform::Image::maxBytes / 4;
    return "sides from 1 to " + std::to_string(platform::Image::maxSide) + " and at most " + std::to_string(mostPixels) + " pixels in all";
}

} // namespace

// Used in messages, also for sizes that are being refused, so it has to cope with values of any
// magnitude.
std::string sizeText(platform::Size size)
{
    // Converting a double beyond the integer's range is undefined, so the value is first brought
    // between 0 and 1e15, with infinities and NaN read as 0. The fraction is cut off, not rounded:
    // 720.9 gives "720".
    const auto side = [](double value) { return std::to_string(std::int64_t(std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1e15))); };
    return side(size.width) + 'x' + side(size.height);
}

// The frequencies, ramps and burst styles come from their tables, so new ones appear here by
// themselves. The other options and defaults are written out by hand and have to be changed
// together with the parsers below.
std::string usageText()
{
    return "usage: brandinggallery water [--out FILE.png] [--size WxH] [--seconds S] [--window|--headless]\n"
           "                              [--frequency " + names(waterFrequencies()) + "]\n"
           "                              [--ramp " + names(waterRamps()) + "]\n"
           "  In a window the mouse makes drops; keys: F next schedule, R next ramp, C clear, Escape quit.\n"
           "  Without a display it writes an animated PNG (default brandinggallery-water.png, 4 seconds), its\n"
           "  progress shown on a terminal.\n"
           "       brandinggallery velvet [--out DIR] [--size WxH] [--scale S] [--phase RADIANS] [--seconds S] [--window|--headless]\n"
           "  Every velvet material and backdrop, swaying, beside the velvet settings in a window; without a\n"
           "  display (or --headless) one PNG per material and velvet-settings.png written into DIR (default: here).\n"
           "       brandinggallery skins [--out DIR] [--size WxH] [--seconds S] [--window|--headless]\n"
           "                              [--finish NAME] [--contrast] [--reduce-transparency] [--scale S]\n"
           "  In a window the skin settings beside a live preview (click them, or N next family, A next appearance), Escape quit.\n"
           "  Without a display (or with --out) it writes one PNG per finish and settings.png into DIR (default\n"
           "  brandinggallery-skins); with --seconds the aurora-rainbow finishes are animated PNGs of the aurora.\n"
           "       brandinggallery wordmarks [--out DIR] [--size WxH] [--seconds S] [--window|--headless]\n"
           "  The glass wordmark (N or a click draws its next finish), the collection wordmark, the aurora glass\n"
           "  wordmark and the linked wordmark (a click, or Tab then Space, opens the maker's website) on a window's\n"
           "  background in the desktop's appearance (A switches to the other one) in a window;\n"
           "  without a display rainbow-wordmark.png, collection-wordmark.png, aurora-wordmark.png, an animated\n"
           "  aurora-wordmark-animated.png of S seconds (default 7) and linked-wordmark(-focused).png written into DIR,\n"
           "  in the desktop's appearance.\n"
           "       brandinggallery about [--profile demo|pebblerunFixture] [--out FILE.png] [--burst STYLE] [--dark]\n"
           "                              [--size WxH] [--scale S] [--seconds S] [--window|--headless]\n"
           "  The about panel over a desktop of WxH points (default 1280x800), its icon clicked at once\n"
           "  with --burst: the pointer reaches the panel, B clicks the icon, N next style, A and R switch the\n"
           "  window to the other appearance and reading direction,\n"
           "  C closes and reopens the window, Escape quits. Without a display a PNG of the panel\n"
           "  (default brandinggallery-about.png), or with --burst (" + aboutStyleNames() + ")\n"
           "  an animated PNG of that burst over the desktop.\n"
           "       brandinggallery export-logo --out FILE.png [--size WxH] [--fps N] [--seconds S]\n"
           "  The aurora logo as an endlessly looping animated PNG: the widest logo that fits WxH (which must be\n"
           "  64 to 1440 pixels wide; default 720), one loop of S whole seconds (4 to 60, default 7) at N frames a second\n"
           "  (1 to 60, default 20), with a progress bar on a terminal. Ctrl-C cancels and leaves no file.\n"
           "       brandinggallery game-status [--out DIR] [--size WxH] [--seconds S] [--window|--headless]\n"
           "  The game heading over a sample board: T next title, S status, C clear, H hide and show the window,\n"
           "  M miniaturize and restore; without a display game-title.png and game-status.png written into DIR.\n";
}

namespace {

// The next argument as an option's value; none at the end.
class Arguments {
public:
    explicit Arguments(std::span<const std::string_view> arguments) : m_arguments(arguments) { }
    // Handing out an argument also moves past it. For "water --seconds 3" the calls give
    // "--seconds", then "3", then none. Whatever follows an option counts as its value, so "--size
    // --window" reads "--window" as a size.
    std::optional<std::string_view> next()
    {
        if (m_index >= m_arguments.size())
            return std::nullopt;
        return m_arguments[m_index++];
    }

private:
    // A view only: the caller's array and the texts in it must outlive this object.
    std::span<const std::string_view> m_arguments;
    // Starts at 1 because argument 0 is the component's name.
    std::size_t m_index = 1;
};

// The options every component takes: presentation, output, size and time.
// False when `argument` is none of them; an error when its value is bad.
template<typename Options>
platform::ErrorOr<bool> parseSharedOption(Options& options, std::string_view argument, Arguments& rest)
{
    // An option given twice takes effect in the order read, so the later one wins: "--window
    // --headless" ends headless.
    if (argument == "--window") {
        options.presentation = host::Presentation::window;
    } else if (argument == "--headless") {
        // The --out branch below exists only for options with an outputPath. For others the name
        // falls through to false, unless their own parser has taken it for a folder first.
        options.presentation = host::Presentation::headless;
    } else if (argument == "--out" && requires { options.outputPath; }) {
        const auto path = rest.next();
        if (!path || path->empty())
            return usage("--out needs a file name");
        // The condition above is tested at run time, but this assignment is compiled for each
        // options type, so it has to be discarded where there is no such member.
        if constexpr (requires { options.outputPath; })
            options.outputPath = std::string(*path);
    } else if (argument == "--size") {
        const auto text = rest.next();
        // A missing value and an unreadable one both become none, and so get the same message.
        const auto size = text ? host::parseSize(*text) : std::nullopt;
        if (!size)
            return usage("--size needs WxH with " + pictureLimits());
        options.size = *size;
    } else if (argument == "--seconds") {
        const auto text = rest.next();
        const auto seconds = text ? host::parseSeconds(*text) : std::nullopt;
        if (!seconds)
            return usage("--seconds needs a number above 0 and at most " + std::to_string(std::int64_t(host::maximumSeconds)));
        options.seconds = *seconds;
    } else {
        return false;
    }
    return true;
}

// How many pixels a point of --size takes in what a component draws: the
// pictures of views at picturePixelsPerPoint, the scaled stills and bursts
// at their scale. Export-logo's size is no picture's but the box its logo
// fits in, which the export's request judges.
double pixelsPerPoint(const WaterOptions&) { return 1; }
double pixelsPerPoint(const VelvetOptions& options) { return options.scale; }
double pixelsPerPoint(const SkinOptions& options) { return options.scale; }
double pixelsPerPoint(const WordmarksOptions&) { return picturePixelsPerPoint; }
double pixelsPerPoint(const AboutOptions& options) { return options.scale; }
double pixelsPerPoint(const GameStatusOptions&) { return picturePixelsPerPoint; }

std::string numberText(double value)
{
    std::ostringstream text;
    // A stream writes 2 as "2" and 0.5 as "0.5", where std::to_string would print six decimals.
    text << value;
    return text.str();
}

// Refuses a size whose pictures, at the component's pixels per point, are
// larger than a picture may be: saying so before anything is drawn, rather
// than failing to draw later.
template<typename Options>
std::optional<platform::Error> pictureSizeProblem(const Options& options)
{
    // ExportLogoOptions has no pixelsPerPoint overload, so the other branch must be discarded at
    // compile time and not merely skipped.
    if constexpr (std::is_same_v<Options, ExportLogoOptions>) {
        return std::nullopt;
    } else {
        const double scale = pixelsPerPoint(options);
        // Sides of at most maximumSide points at a scale of at most 4: whole
        // numbers well inside 64 bits.
        const double width = std::round(options.size.width * scale);
        // Rounded to whole pixels before judging, as the pictures are made in whole pixels: 1280
        // by 800 points at 2 pixels a point are judged as 2560 by 1600.
        const double height = std::round(options.size.height * scale);
        if (platform::Image::sizeIsAllowed(std::int64_t(width), std::int64_t(height)))
            return std::nullopt;
        // Names the size as typed, the scale and the resulting pixels, because a size that looks
        // modest can be too large only through its scale.
        return usage("--size " + sizeText(options.size) + " at " + numberText(scale) + " pixels a point is " + sizeText({ width, height })
            + " pixels; a picture may have " + pictureLimits());
    }
}

// A component's options: those `parseOwn` knows (true when it took the
// argument), then the shared ones, anything else refused.
template<typename Options, typename OwnOptions>
platform::ErrorOr<Command> parseComponent(std::span<const std::string_view> arguments, OwnOptions parseOwn)
{
    // Options that are not given keep the defaults of their type.
    Options options;
    Arguments rest(arguments);
    while (const auto argument = rest.next()) {
        // Three outcomes: an error ends the parse, true means the argument and any value of it are
        // consumed, false passes it on. A parser must therefore not call next() before it has
        // recognised the option, or the value would be lost to the one after it.
        auto own = parseOwn(options, *argument, rest);
        if (!own)
            return own.error();
        if (*own)
            continue;
        // Asked second, so a component can give a shared name a meaning of its own, as export-logo
        // does with --seconds and the folder components do with --out.
        auto shared = parseSharedOption(options, *argument, rest);
        if (!shared)
            return shared.error();
        if (!*shared)
            return usage("unknown option '" + std::string(*argument) + "'");
    }
    // Only after the last argument, since --scale may follow --size and the two have to be judged
    // together.
    if (auto problem = pictureSizeProblem(options))
        return *problem;
    return Command { options };
}

platform::ErrorOr<bool> parseWaterOption(WaterOptions& options, std::string_view argument, Arguments& rest)
{
    if (argument == "--frequency") {
        const auto text = rest.next();
        // The options keep the position in the table, not the name, so the order of the table
        // matters to whoever reads it.
        const auto index = text ? frequencyIndex(*text) : std::nullopt;
        if (!index)
            return usage("--frequency is one of " + names(waterFrequencies()));
        options.frequency = *index;
    } else if (argument == "--ramp") {
        const auto text = rest.next();
        const auto index = text ? rampIndex(*text) : std::nullopt;
        if (!index)
            return usage("--ramp is one of " + names(waterRamps()));
        options.ramp = *index;
    } else {
        return false;
    }
    return true;
}

platform::ErrorOr<bool> parseSkinOption(SkinOptions& options, std::string_view argument, Arguments& rest)
{
    if (argument == "--finish") {
        const auto text = rest.next();
        const auto finish = text ? hv::HVSkinFinishCases::fromRawValue(*text) : std::nullopt;
        if (!finish)
            return usage("--finish names a skin finish, such as blackChrome");
        // The finish is kept as its enumerator's number, not as its name.
        options.finish = static_cast<std::size_t>(*finish);
    } else if (argument == "--contrast") {
        options.increaseContrast = true;
    } else if (argument == "--reduce-transparency") {
        options.reduceTransparency = true;
    } else if (argument == "--scale") {
        const auto text = rest.next();
        // Any positive finite number reads as the seconds do.
        const auto scale = text ? host::parseSeconds(*text) : std::nullopt;
        // The lower limit differs from that of parseStillScale: 0.25 is accepted here but refused
        // there. The empty case is tested first, so the comparison has a value to read.
        if (!scale || *scale > 4)
            return usage("--scale needs a number above 0, at most 4");
        options.scale = *scale;
    } else {
        return false;
    }
    return true;
}

// --out of the components that write a picture per scene into a folder.
template<typename Options>
platform::ErrorOr<bool> parseOutputFolder(Options& options, std::string_view argument, Arguments& rest)
{
    // Returning false for other names lets --size, --seconds and the presentation options reach
    // the shared parser.
    if (argument != "--out")
        return false;
    const auto path = rest.next();
    if (!path || path->empty())
        return usage("--out needs a folder");
    options.outputDirectory = std::string(*path);
    return true;
}

// --scale of a still picture: pixels per point from 0.5 to 4.
platform::ErrorOr<bool> parseStillScale(double& scale, Arguments& rest)
{
    // The caller has already matched --scale, so only its value is read here. The true returned at
    // the end is passed on by the caller as "argument taken".
    const auto text = rest.next();
    const auto value = text ? parseNumber(*text, 0.5, 4) : std::nullopt;
    if (!value)
        return usage("--scale needs a number from 0.5 to 4");
    scale = *value;
    return true;
}

platform::ErrorOr<bool> parseVelvetOption(VelvetOptions& options, std::string_view argument, Arguments& rest)
{
    if (argument == "--scale") {
        return parseStillScale(options.scale, rest);
    } else if (argument == "--phase") {
        const auto text = rest.next();
        // Negative phases are allowed; a value such as "-2" is taken as the number because next()
        // does not look for dashes.
        const auto phase = text ? parseNumber(*text, -1000, 1000) : std::nullopt;
        if (!phase)
            return usage("--phase needs a number of radians from -1000 to 1000");
        options.phase = *phase;
    } else {
        // Anything that is not velvet's own is tried as the output folder, and that call's answer,
        // false included, becomes this one's.
        return parseOutputFolder(options, argument, rest);
    }
    return true;
}

platform::ErrorOr<bool> parseAboutOption(AboutOptions& options, std::string_view argument, Arguments& rest)
{
    if (argument == "--profile") {
        const auto text = rest.next();
        // Both names are checked before the flag is set, otherwise a misspelt profile would
        // silently become demo.
        if (!text || (*text != "demo" && *text != "pebblerunFixture"))
            return usage("--profile is demo or pebblerunFixture");
        options.pebblerunFixture = *text == "pebblerunFixture";
    } else if (argument == "--burst") {
        const auto text = rest.next();
        const auto style = text ? hv::aboutAnimationStyleNamed(*text) : std::nullopt;
        if (!style)
            return usage("--burst is one of " + aboutStyleNames());
        // The number is later used as a position in allAboutAnimationStyles, so the enumerators
        // must count from 0 in the order of that array.
        options.burst = static_cast<std::size_t>(*style);
    } else if (argument == "--dark") {
        options.dark = true;
    } else if (argument == "--scale") {
        return parseStillScale(options.scale, rest);
    } else {
        // --out is left to the shared parser, which stores it as a file, not as a folder.
        return false;
    }
    return true;
}

platform::ErrorOr<bool> parseExportLogoOption(ExportLogoOptions& options, std::string_view argument, Arguments& rest)
{
    // Takes the name before the shared parser can, which would apply the limits of a run.
    if (argument == "--seconds") {
        // Any number: the request refuses a loop it cannot have, naming the
        // loop's own limits rather than those of a run.
        const auto text = rest.next();
        // The range is that of finite doubles: -5 passes here and is left for the request to
        // judge, while "inf" and "nan" are refused at once.
        const auto seconds = text ? parseNumber(*text, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()) : std::nullopt;
        if (!seconds)
            return usage(std::string("--seconds needs a number. ") + hv::HVAuroraCaptureError::loopOutOfRange);
        options.seconds = *seconds;
    } else if (argument == "--fps") {
        const auto text = rest.next();
        const auto fps = text ? parseNumber(*text, 1, 60) : std::nullopt;
        // The range was checked first, so the conversion to int cannot overflow. Converting there
        // and back exposes a fraction: 20.5 becomes 20 and no longer matches, while "2e1" is
        // accepted as 20.
        if (!fps || *fps != double(int(*fps)))
            return usage("--fps needs a whole number from 1 to 60");
        options.fps = int(*fps);
    } else {
        return false;
    }
    return true;
}

} // namespace

platform::ErrorOr<Command> parseCommand(std::span<const std::string_view> arguments)
{
    // The empty test must come first, as the others read argument 0. Help is recognised only in
    // that place: "water --help" is refused as an unknown option.
    if (arguments.empty() || arguments[0] == "help" || arguments[0] == "--help" || arguments[0] == "-h")
        return Command { HelpRequest {} };
    if (arguments[0] == "velvet")
        return parseComponent<VelvetOptions>(arguments, parseVelvetOption);
    // The output folder is this component's only option of its own, so the shared helper serves
    // directly as its parser; game-status does the same.
    if (arguments[0] == "wordmarks")
        return parseComponent<WordmarksOptions>(arguments, parseOutputFolder<WordmarksOptions>);
    if (arguments[0] == "water")
        return parseComponent<WaterOptions>(arguments, parseWaterOption);
    if (arguments[0] == "skins")
        return parseComponent<SkinOptions>(arguments, parseSkinOption);
    if (arguments[0] == "about")
        return parseComponent<AboutOptions>(arguments, parseAboutOption);
    if (arguments[0] == "export-logo")
        return parseComponent<ExportLogoOptions>(arguments, parseExportLogoOption);
    if (arguments[0] == "game-status")
        return parseComponent<GameStatusOptions>(arguments, parseOutputFolder<GameStatusOptions>);
    // Component names must match exactly, including case.
    return usage("unknown component '" + std::string(arguments[0]) + "'");
}

} // namespace gallery
