#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"

#include <optional>

namespace hv {

// The collection's name and icon.
class HV_EXPORT HVCollectionBrand {
public:
    HVCollectionBrand() = delete;

    static constexpr const char* name = "Rainbow ScreenSaver Quon";

    // The icon "Prismloop.png" of the framework's resources, read from its
    // file at every call; none when the file is missing or is no image.
    // [any thread]
    static std::optional<platform::Image> prismloop();
};

} // namespace hv
