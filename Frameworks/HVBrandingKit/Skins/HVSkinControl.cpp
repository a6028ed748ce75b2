/*
 * Builds a control's description; the closure constructor wraps its closure as an Action and
 * delegates to the general one.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinControl.h"

namespace hv {

// The help fallback reads the member label, since the parameter has already been moved from; label
// must therefore stay declared before help.
HVSkinControl::HVSkinControl(std::string id, std::string symbol, std::string label,
    std::optional<std::string> help, bool isEnabled, Kind kind)
    : id(std::move(id))
    , symbol(std::move(symbol))
    , label(std::move(label))
    , help(help ? std::move(*help) : this->label)
    , isEnabled(isEnabled)
    , kind(std::move(kind))
{
}

HVSkinControl::HVSkinControl(std::string id, std::string symbol, std::string label,
    std::optional<std::string> help, bool isEnabled, std::function<void()> action)
    : HVSkinControl(std::move(id), std::move(symbol), std::move(label), std::move(help), isEnabled,
          Kind(Action(std::move(action))))
{
}

} // namespace hv
