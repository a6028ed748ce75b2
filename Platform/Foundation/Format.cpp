#include "Platform/Foundation/Format.h"

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

#include <algorithm>

namespace platform {

namespace {

namespace number = icu::number;

icu::Locale icuLocale(const Locale& locale)
{
    std::string tag = locale.identifier();
    std::replace(tag.begin(), tag.end(), '_', '-');
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale result = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status) || result.isBogus())
        return icu::Locale::getRoot();
    return result;
}

std::optional<std::string> text(const number::FormattedNumber& formatted, UErrorCode status)
{
    if (U_FAILURE(status))
        return std::nullopt;
    const icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status) || text.isEmpty())
        return std::nullopt;
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<std::string> format(const number::LocalizedNumberFormatter& formatter, double value)
{
    UErrorCode status = U_ZERO_ERROR;
    const number::FormattedNumber formatted = formatter.formatDouble(value, status);
    return text(formatted, status);
}

std::optional<std::string> format(const number::LocalizedNumberFormatter& formatter, std::int64_t value)
{
    UErrorCode status = U_ZERO_ERROR;
    const number::FormattedNumber formatted = formatter.formatInt(value, status);
    return text(formatted, status);
}

number::LocalizedNumberFormatter numbers(const Locale& locale, int maximumFractionDigits)
{
    return number::NumberFormatter::withLocale(icuLocale(locale))
        .precision(number::Precision::maxFraction(std::clamp(maximumFractionDigits, 0, 15)))
        .roundingMode(UNUM_ROUND_HALFEVEN);
}

number::LocalizedNumberFormatter wholeNumbers(const Locale& locale) { return numbers(locale, 0); }

} // namespace

std::optional<std::string> formatDecimal(double value, const Locale& locale, int maximumFractionDigits)
{
    return format(numbers(locale, maximumFractionDigits).grouping(UNUM_GROUPING_AUTO), value);
}

std::optional<std::string> formatPercent(double fraction, const Locale& locale, int maximumFractionDigits)
{
    return format(numbers(locale, maximumFractionDigits).unit(icu::MeasureUnit::getPercent()).scale(number::Scale::powerOfTen(2)), fraction);
}

std::optional<std::string> formatDurationSeconds(std::int64_t seconds, const Locale& locale)
{
    return format(wholeNumbers(locale).unit(icu::MeasureUnit::getSecond()).unitWidth(UNUM_UNIT_WIDTH_SHORT), seconds);
}

std::optional<std::string> formatDuration(double value, DurationUnit unit, MeasurementStyle style,
    int maximumFractionDigits, const Locale& locale)
{
    const icu::MeasureUnit measureUnit = unit == DurationUnit::milliseconds ? icu::MeasureUnit::getMillisecond() : icu::MeasureUnit::getSecond();
    const UNumberUnitWidth width = style == MeasurementStyle::abbreviated ? UNUM_UNIT_WIDTH_SHORT : UNUM_UNIT_WIDTH_FULL_NAME;
    const auto formatter = numbers(locale, maximumFractionDigits)
                               .unit(measureUnit)
                               .unitWidth(width);
    return format(formatter, value);
}

} // namespace platform
