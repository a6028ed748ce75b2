/*
 * Turns numbers into localized text through ICU's number formatter. Each public function composes
 * a skeleton from precision and rounding plus its own unit or scale, and hands it to one shared
 * template. That template opens a formatter, formats the value and converts the UTF-16 result to
 * UTF-8. No formatter is kept between calls, so nothing is shared between threads here.
 */
#include "Platform/Foundation/Format.h"

#include "Platform/Foundation/ICUStrings.h"
#include "Platform/Foundation/TextUtilities.h"

#include <unicode/uloc.h>
#include <unicode/unumberformatter.h>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace platform {

namespace {

// ICU's identifier of the locale, or the root locale's ("") when its tag
// does not parse whole.
std::string icuLocale(const Locale& locale)
{
    std::string tag = locale.identifier();
    // Language tags separate their parts with hyphens, so en_US is parsed as en-US.
    std::replace(tag.begin(), tag.end(), '_', '-');
    char identifier[ULOC_FULLNAME_CAPACITY] = {};
    int32_t parsed = 0;
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(tag.c_str(), identifier, sizeof identifier, &parsed, &status);
    // ICU reports how much of the tag it understood. A shorter length means a malformed tail, and
    // such a tag is given up whole rather than used in part.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || parsed != static_cast<int32_t>(tag.size()))
        return {};
    return identifier;
}

// A formatter is described by a skeleton, ICU's text form of the settings of
// its number formatter: precision, rounding, grouping, unit and scale.
std::u16string numbers(int maximumFractionDigits)
{
    // A negative count gives whole numbers. 3 gives ".###", where each # is a digit shown only
    // when needed; half-even rounding takes both 1.5 and 2.5 to 2.
    const int digits = std::clamp(maximumFractionDigits, 0, 15);
    const std::u16string precision = digits == 0 ? u"precision-integer" : u"." + std::u16string(std::size_t(digits), u'#');
    return precision + u" rounding-mode-half-even";
}

std::u16string wholeNumbers() { return numbers(0); }

struct FormatterClose {
    void operator()(UNumberFormatter* formatter) const { unumf_close(formatter); }
};
struct ResultClose {
    void operator()(UFormattedNumber* result) const { unumf_closeResult(result); }
};

template<typename Value>
std::optional<std::string> format(const std::u16string& skeleton, const Locale& locale, Value value)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UNumberFormatter, FormatterClose> formatter(
        unumf_openForSkeletonAndLocale(skeleton.c_str(), -1, icuLocale(locale).c_str(), &status));
    // ICU calls return at once when the status already holds a failure, so the one check below
    // covers both opens.
    const std::unique_ptr<UFormattedNumber, ResultClose> result(unumf_openResult(&status));
    if (U_FAILURE(status) || !formatter || !result)
        return std::nullopt;
    // Integers go through the 64-bit entry point, as a double would lose digits beyond 2^53.
    if constexpr (std::is_floating_point_v<Value>)
        unumf_formatDouble(formatter.get(), value, result.get(), &status);
    else
        unumf_formatInt(formatter.get(), value, result.get(), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    const auto text = icuFilledString([&](UChar* buffer, int32_t capacity, UErrorCode* fillStatus) {
        return unumf_resultToString(result.get(), buffer, capacity, fillStatus);
    });
    if (!text || text->empty())
        return std::nullopt;
    return utf16ToUTF8(*text);
}

} // namespace

std::optional<std::string> formatDecimal(double value, const Locale& locale, int maximumFractionDigits)
{
    return format(numbers(maximumFractionDigits) + u" group-auto", locale, value);
}

std::optional<std::string> formatPercent(double fraction, const Locale& locale, int maximumFractionDigits)
{
    // The percent unit only adds the sign, so the scale does the multiplication, before rounding:
    // 0.125 with no fraction digits becomes 12.5 and then 12%.
    return format(numbers(maximumFractionDigits) + u" percent scale/100", locale, fraction);
}

std::optional<std::string> formatDurationSeconds(std::int64_t seconds, const Locale& locale)
{
    return format(wholeNumbers() + u" measure-unit/duration-second unit-width-short", locale, seconds);
}

std::optional<std::string> formatDuration(double value, DurationUnit unit, MeasurementStyle style,
    int maximumFractionDigits, const Locale& locale)
{
    const std::u16string measureUnit = unit == DurationUnit::milliseconds ? u" measure-unit/duration-millisecond" : u" measure-unit/duration-second";
    const std::u16string width = style == MeasurementStyle::abbreviated ? u" unit-width-short" : u" unit-width-full-name";
    return format(numbers(maximumFractionDigits) + measureUnit + width, locale, value);
}

} // namespace platform
