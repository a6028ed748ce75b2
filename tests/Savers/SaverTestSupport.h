#pragma once

#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Geometry.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace hv::savers::test {

// The saver Starfold as the build assembles it, and one of its frameworks'
// folders in it ("HVBrandingKit" gives .../HVBrandingKit.framework).
std::filesystem::path builtStarfoldSaver();
std::filesystem::path frameworkFolder(const std::filesystem::path& saver, const std::string& framework);
// A framework's resource folder in the build tree.
std::filesystem::path builtFrameworkResources(const std::string& framework);

// Runs `body` in a child process and returns what it returned: images a
// saver loads and the runtime's registrations stay in the child. A discarded
// value when the child gave no JSON (it crashed or threw).
nlohmann::json runInChildProcess(const std::function<nlohmann::json()>& body);

// The host's way in, for use inside a child process: opens the saver's
// launcher and creates its principal class with `frame`, not as a preview,
// keeping preferences in `configuration`. Null when any step fails.
platform::ObjectRef loadSaverView(const std::filesystem::path& saver, platform::Rect frame, const std::filesystem::path& configuration);

} // namespace hv::savers::test
