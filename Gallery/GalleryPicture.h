#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace platform {
class View;
}

namespace gallery {

// How many pixels a point of a view takes in the pictures writeViewPicture
// writes: fine enough to judge a wordmark's edges.
inline constexpr double picturePixelsPerPoint = 2;

// The folder pictures go to (the current one without `directory`), made
// when missing; none, said on `err`, when it cannot be made.
std::optional<std::filesystem::path> makeOutputFolder(const std::optional<std::string>& directory, std::ostream& err);

// Draws `view` at picturePixelsPerPoint into a PNG at `path` and says so on
// `out`; a failure is said on `err`. Returns the exit status. [main thread]
int writeViewPicture(platform::View& view, const std::filesystem::path& path, std::ostream& out, std::ostream& err);

} // namespace gallery
