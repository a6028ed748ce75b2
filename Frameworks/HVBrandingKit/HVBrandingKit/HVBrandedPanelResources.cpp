#include "Frameworks/HVBrandingKit/HVBrandingKit/HVBrandedPanelResources.h"

#include "Frameworks/HVBrandingKit/HVBrandingKit/HVVelvetBundle.h"

namespace hv {

// The velvet keeps the process's one answer (made and tested once, released
// at once); the panel reads the same answer so that both agree.
bool HVBrandedPanelResources::hasMetal() { return HVVelvetBundle::hasMetal(); }

} // namespace hv
