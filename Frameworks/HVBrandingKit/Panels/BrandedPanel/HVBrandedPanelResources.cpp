#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanelResources.h"

#include "Frameworks/HVBrandingKit/Velvet/HVVelvetBundle.h"

namespace hv {

// The velvet keeps the process's one answer (made and tested once, released
// at once); the panel reads the same answer so that both agree.
bool HVBrandedPanelResources::hasMetal() { return HVVelvetBundle::hasMetal(); }

} // namespace hv
