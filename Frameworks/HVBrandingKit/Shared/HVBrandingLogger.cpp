/*
 * Joins the build's identifier prefix and a fixed suffix into each logger's subsystem name.
 */
#include "Frameworks/HVBrandingKit/Shared/HVBrandingLogger.h"

#include "HVBuildSettings.h"

namespace hv {

platform::Logger brandingLogger(std::string category)
{
    return platform::Logger(std::string(build::CollectionIdentifierPrefix) + ".HVBrandingKit", std::move(category));
}

} // namespace hv
