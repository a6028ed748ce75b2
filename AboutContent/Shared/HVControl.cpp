/*
 * Moves a control's values into its fields and builds the shared volume control on first use.
 */
#include "AboutContent/Shared/HVControl.h"

namespace hv {

HVControl::HVControl(std::string key, std::string title, Kind kind, std::int64_t initial, std::string text,
    bool zeroIsMissing, std::int64_t offset, std::string suffix)
    : key(std::move(key))
    , title(std::move(title))
    , kind(std::move(kind))
    , initial(initial)
    , initialText(std::move(text))
    , zeroIsMissing(zeroIsMissing)
    , offset(offset)
    , suffix(std::move(suffix))
{
}

const HVControl& HVSoundVolume::control()
{
    // A stored 0 is a real volume here, so zeroIsMissing stays false and is spelled out to reach
    // the suffix.
    static const HVControl volume(key, "Volume (% of system)", HVControl::Kind::integer(0, 100), 70, {}, false, 0, "%");
    return volume;
}

} // namespace hv
