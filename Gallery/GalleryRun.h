#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {
class BitmapContext;
class Window;
} // namespace platform

namespace gallery {

class GalleryRecording;

using FrameHandler = std::function<void(const platform::BitmapContext& frame, double time)>;

// Runs the main run loop until `seconds` passed (forever without) or
// `shouldEnd` says so, handing every frame the window draws to `onFrame`.
// The frame count is returned. [main thread]
std::uint64_t runWindow(platform::Window& window, std::optional<double> seconds, const FrameHandler& onFrame, const std::function<bool()>& shouldEnd);

// Runs the main run loop for `seconds` into `recording`, each frame at its
// time from now; a write that fails ends the run at once. [main thread]
std::uint64_t recordWindow(platform::Window& window, double seconds, GalleryRecording& recording);

} // namespace gallery
