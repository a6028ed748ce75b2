#pragma once

#include "Platform/Foundation/Locale.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Locale-aware number formatting. Each returns nothing when the formatter
// could not produce a text. [any thread]

// Decimal style with the locale's grouping and up to `maximumFractionDigits`
// fraction digits (no trailing zeros): 1234 → "1,234", 0.015 → "0.015" (en, 3).
std::optional<std::string> formatDecimal(double value, const Locale& locale, int maximumFractionDigits = 0);

// Percent style with up to `maximumFractionDigits` fraction digits; the
// argument is a fraction: 0.7 → "70%", 0.1255 → "12.55%" (en, 3).
std::optional<std::string> formatPercent(double fraction, const Locale& locale, int maximumFractionDigits = 0);

// A duration in seconds in the short unit style, kept in seconds (never
// converted to minutes): 30 → "30 sec" (en).
std::optional<std::string> formatDurationSeconds(std::int64_t seconds, const Locale& locale);

enum class DurationUnit { milliseconds, seconds };
// Abbreviated: "10 ms" (en); spelled out: "2 seconds" (en).
enum class MeasurementStyle { abbreviated, spelledOut };
// A duration kept in the unit given (never converted to another unit), with
// at most `maximumFractionDigits` fraction digits and no trailing zeros.
std::optional<std::string> formatDuration(double value, DurationUnit unit, MeasurementStyle style,
    int maximumFractionDigits, const Locale& locale);

} // namespace platform
