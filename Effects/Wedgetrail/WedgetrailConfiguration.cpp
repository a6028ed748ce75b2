#include "Wedgetrail/WedgetrailConfiguration.h"

#include "HVBuildSettings.h"

namespace hv {

const std::vector<HVControl>& wedgetrailControls()
{
    // A stored 0 means "never set": it falls back to the initial value.
    static const std::vector<HVControl> controls {
        HVControl("WedgetrailEraseFreq", "Trail length", HVControl::Kind::integer(10, 400), 300, {}, true),
        HVControl("WedgetrailFrameRate", "Frames per second", HVControl::Kind::integer(10, 60), 50, {}, true),
    };
    return controls;
}

const std::string& wedgetrailPreferenceDomain()
{
    static const std::string domain = std::string(build::CollectionIdentifierPrefix) + ".savers.Wedge Trail";
    return domain;
}

} // namespace hv
