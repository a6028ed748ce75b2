#include "EffectDefinitions/TilesplitDefinition.h"

#include "HVCoreScreenSaver/Runtime/HVStoredValue.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <string_view>

namespace hv {

namespace {

// The C locale, made once: the text is read in C notation whatever the
// process's locale is.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The whole text as a C-locale floating-point number: no leading white
// space, nothing left over. The C parse takes hexadecimal notation too, and
// a value out of range becomes the nearest one it can hold: zero (or a
// subnormal) below, an infinity above.
std::optional<double> realFromText(const std::string& text)
{
    // The parse itself would skip leading white space.
    if (text.empty() || std::string_view(" \t\n\v\f\r").find(text.front()) != std::string_view::npos)
        return std::nullopt;
    const locale_t c = cLocale();
    if (c == static_cast<locale_t>(nullptr))
        return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, c);
    // A text with a zero byte inside ends early, and is refused here.
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

TilesplitSettings::TilesplitSettings(const Reader& read)
{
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
    if (!std::isfinite(seconds)) {
        milliseconds = static_cast<std::int64_t>(TilesplitDefinition::intervalDefault * 1000);
        return;
    }
    const double clamped = std::clamp(seconds, TilesplitDefinition::intervalMinimum, TilesplitDefinition::intervalMaximum);
    milliseconds = static_cast<std::int64_t>(std::round(clamped * 1000));
}

double TilesplitSettings::sliderPosition() const
{
    const double decades = std::log10(TilesplitDefinition::intervalMaximum / TilesplitDefinition::intervalMinimum);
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
    setPatternInterval(std::pow(10.0, decades * p + std::log10(TilesplitDefinition::intervalMinimum)));
}

platform::ErrorOrSuccess TilesplitSettings::save(platform::UserDefaults& to) const
{
    to.setDouble(patternInterval(), intervalKey);
    to.setBool(classicScale, classicKey);
    if (auto* screenSaverDefaults = dynamic_cast<platform::ScreenSaverDefaults*>(&to))
        return screenSaverDefaults->synchronize();
    return platform::Success {};
}

} // namespace hv
