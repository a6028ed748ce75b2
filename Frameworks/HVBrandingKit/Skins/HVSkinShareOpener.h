#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinControl.h"
#include "Platform/Foundation/Export.h"

#include <functional>

namespace hv {

// What a share control does with its link once clicked. Hosts and tests give
// their own; the default hands the link to the desktop.
using HVSkinShareOpener = std::function<void(const HVSkinControl::Share&)>;

// The one place a skinned share control reaches the desktop.
HV_EXPORT HVSkinShareOpener defaultSkinShareOpener();

} // namespace hv
