/*
 * Reads, converts and saves Tilesplit's pattern interval and classic-scale flag. Stored numbers,
 * stored text and slider positions all pass through setPatternInterval(), which limits them and
 * rounds to whole milliseconds; the getters and save() work from that rounded value.
 */
#include "Tilesplit/TilesplitDefinition.h"

#include "HVCoreScreenSaver/HVStoredValue.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace hv {

namespace {

// The whole text as a C-locale floating-point number: no leading white
// space, nothing left over.
std::optional<double> realFromText(std::string_view text)
{
    // from_chars takes a minus sign but no plus sign; a plus sign may stand
    // where a minus sign could.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this, "+-5" would lose its plus sign and be read as -5.
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that does not fit, so the end must be checked too:
    // "2.5s" is refused. "inf" and "nan" do parse, and setPatternInterval() turns them into the
    // default.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

TilesplitSettings::TilesplitSettings(const Reader& read)
{
    // The reader may be empty. With no value, or text that is not a number, the interval keeps its
    // initial value.
    const std::optional<platform::Value> interval = read ? read(intervalKey) : std::nullopt;
    if (interval && interval->isNumber())
        setPatternInterval(*interval->numberAsDouble());
    else if (const std::string* text = interval ? interval->text() : nullptr) {
        if (auto seconds = realFromText(*text))
            setPatternInterval(*seconds);
    }
    classicScale = HVStoredValue::flag(read ? read(classicKey) : std::nullopt);
}

const TilesplitSettings& TilesplitSettings::defaults()
{
    static const TilesplitSettings shared;
    return shared;
}

double TilesplitSettings::patternInterval() const
{
    return static_cast<double>(milliseconds) / 1000;
}

void TilesplitSettings::setPatternInterval(double seconds)
{
    // NaN would pass through std::clamp unchanged, and converting it to an integer is undefined.
    // Infinities also take the default, not the nearest limit.
    if (!std::isfinite(seconds)) {
        milliseconds = static_cast<std::int64_t>(TilesplitDefinition::intervalDefault * 1000);
        return;
    }
    const double clamped = std::clamp(seconds, TilesplitDefinition::intervalMinimum, TilesplitDefinition::intervalMaximum);
    // Rounded, not cut off: 0.0127 s becomes 13 ms.
    milliseconds = static_cast<std::int64_t>(std::round(clamped * 1000));
}

double TilesplitSettings::sliderPosition() const
{
    const double decades = std::log10(TilesplitDefinition::intervalMaximum / TilesplitDefinition::intervalMinimum);
    // On a logarithmic scale, equal slider steps multiply the interval by equal factors.
    return (std::log10(patternInterval()) - std::log10(TilesplitDefinition::intervalMinimum)) / decades;
}

void TilesplitSettings::setSliderPosition(double position)
{
    if (!std::isfinite(position)) {
        setPatternInterval(TilesplitDefinition::intervalDefault);
        return;
    }
    const double decades = std::log10(TilesplitDefinition::intervalMaximum / TilesplitDefinition::intervalMinimum);
    const double p = std::clamp(position, 0.0, 1.0);
    // The inverse of sliderPosition(): 0 gives the minimum, 1 the maximum and 0.5 their geometric
    // mean. Rounding to milliseconds can shift the position read back slightly.
    setPatternInterval(std::pow(10.0, decades * p + std::log10(TilesplitDefinition::intervalMinimum)));
}

void TilesplitSettings::save(platform::UserDefaults& to) const
{
    to.setDouble(patternInterval(), intervalKey);
    to.setBool(classicScale, classicKey);
    // The cast gives null for any other kind of defaults, which then only receive the two values.
    if (auto* screenSaverDefaults = dynamic_cast<platform::ScreenSaverDefaults*>(&to))
        (void)screenSaverDefaults->synchronize();
}

} // namespace hv
