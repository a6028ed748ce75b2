#pragma once

#include "Platform/Foundation/Error.h"

#include <cstdint>
#include <string>

namespace host {

// Why a saver could not be listed, opened, loaded or created.
enum class SaverFailure : std::int64_t {
    unreadableDirectory = 1,
    notASaver,
    missingExecutable,
    loadFailed,
    missingPrincipalClass,
    classNotInImage,
    notAScreenSaverView,
    noView,
};

inline constexpr const char* saverErrorDomain = "saverhost.saver";

inline platform::Error saverError(SaverFailure failure, std::string description)
{
    return platform::Error { saverErrorDomain, static_cast<std::int64_t>(failure), std::move(description) };
}

} // namespace host
