#pragma once

#include "Platform/Foundation/Log.h"

#include <string>

namespace hv {

// A logger of the branding framework: subsystem CollectionIdentifierPrefix
// followed by ".HVBrandingKit", one category per component.
platform::Logger brandingLogger(std::string category);

} // namespace hv
