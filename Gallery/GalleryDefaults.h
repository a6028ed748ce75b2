#pragma once

#include <memory>

namespace platform {
class UserDefaults;
}

namespace gallery {

// The gallery's own defaults, as a host application keeps them: a JSON file
// under the desktop's configuration folder, replaced whole on each save.
std::shared_ptr<platform::UserDefaults> galleryDefaults();

} // namespace gallery
