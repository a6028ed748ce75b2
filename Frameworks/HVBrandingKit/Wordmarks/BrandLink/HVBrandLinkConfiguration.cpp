/*
 * Turns the build's website constant into one string, made on the first call and then shared by
 * reference.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandLinkConfiguration.h"

#include "HVBuildSettings.h"

namespace hv {

const std::string& HVBrandLinkConfiguration::destination()
{
    static const std::string url(build::MakerWebsiteURL);
    return url;
}

} // namespace hv
