#pragma once

#include "AboutContent/Shared/HVControl.h"
#include "Platform/Foundation/Export.h"

#include <vector>

namespace hv {

// The settings lists of the effects the collection has no bundle for, known
// only to the about sheet's settings catalogue so that a saver naming one of
// them still gets a Settings tab. No renderer, panel or stored value reads
// them. Each is built once, on first use. [any thread]
HV_EXPORT const std::vector<HVControl>& blazegridControls();
HV_EXPORT const std::vector<HVControl>& seedgridControls();
HV_EXPORT const std::vector<HVControl>& shapeburstControls();
HV_EXPORT const std::vector<HVControl>& staticsnowControls();
HV_EXPORT const std::vector<HVControl>& sayscrollControls();
HV_EXPORT const std::vector<HVControl>& glyphrainControls();

} // namespace hv
