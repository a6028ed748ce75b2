#pragma once

#include "Platform/Foundation/Export.h"

#include <string>

namespace platform {
class View;
}

namespace hv {

class HVSaverContext;

// Adapts a tree of option views, laid out left to right, to the saver's
// language: sets each view's layout direction, mirrors frames for a
// right-to-left language, aligns static labels to the reading side and
// shrinks the options sheet's own button titles until they fit. Stateless;
// running it twice on a right-to-left tree mirrors the frames back.
// [main thread]
class HV_EXPORT HVOptionsLayout {
public:
    HVOptionsLayout() = delete;

    static constexpr double minimumFontSize = 11;
    static constexpr double fontStep = 0.5;
    static constexpr double titleMargin = 16;
    static constexpr const char* fittedIdentifierPrefix = "options.";

    static void localize(platform::View& view, const HVSaverContext& context);
    // The largest size, in steps of 0.5 from the system size down to 11, at
    // which `title` set in the system font is narrower than `width` − 16;
    // 11 when none is.
    static double fittingFontSize(const std::string& title, double width);
};

} // namespace hv
