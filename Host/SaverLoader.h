#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Bundle;
class ScreenSaverView;
}

namespace host {

// A saver whose image is loaded and whose principal class is known.
struct LoadedSaver {
    std::shared_ptr<platform::Bundle> bundle; // the .saver bundle
    std::string name;
    std::string imagePath;                    // the image that was loaded, as the loader knows it
    platform::ClassDescription principalClass;
};

// Loads savers the way the screen-saver engine does: the saver bundle's own
// executable when it has one, else the executable of its
// Contents/PlugIns/Implementation.bundle; the principal class is the
// NSPrincipalClass of the bundle whose executable was loaded, looked up in that
// image and required to derive from "ScreenSaverView". Images stay loaded.
// [main thread]
class SaverLoader {
public:
    SaverLoader() = delete;

    [[nodiscard]] static platform::ErrorOr<LoadedSaver> load(const std::string& bundlePath);
    // The saver a command names: a path, or a name in the savers folder
    // (see saverBundlePath and saversDirectory).
    [[nodiscard]] static platform::ErrorOr<LoadedSaver> loadNamed(std::string_view nameOrPath, const std::optional<std::string>& saversDirectory);

    // `initWithFrame:isPreview:` of the principal class.
    [[nodiscard]] static platform::ErrorOr<std::shared_ptr<platform::ScreenSaverView>> makeView(
        const LoadedSaver& saver, platform::Rect frame, bool isPreview);
};

} // namespace host
