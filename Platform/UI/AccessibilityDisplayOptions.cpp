#include "Platform/UI/AccessibilityDisplayOptions.h"

#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

std::optional<bool>& reduceMotionOverride()
{
    static std::optional<bool> value;
    return value;
}

bool environmentFlag(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return false;
    const std::string_view text(value);
    return text == "1" || text == "true" || text == "yes";
}

} // namespace

bool AccessibilityDisplayOptions::reduceMotion()
{
    if (const auto forced = reduceMotionOverride())
        return *forced;
    return environmentFlag("HV_REDUCE_MOTION");
}

void AccessibilityDisplayOptions::setReduceMotionOverride(std::optional<bool> reduceMotion)
{
    reduceMotionOverride() = reduceMotion;
}

} // namespace platform
