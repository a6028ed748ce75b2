#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ImageSizeLimit.h"

#include <cstddef>
#include <optional>
#include <string>

namespace platform {
class GraphicsContext;
}

// The maker's ice wordmark preview image, drawn over watermarked captures.
// The image is the core framework's own resource "Halvorn-ice-preview.png",
// read on first use and kept (or its absence kept) for the life of the
// process. Only functions: there are no instances. [any thread; drawing on the
// thread that owns the context]
namespace hv::HVPreviewWatermark {

inline constexpr const char* resourceName = "Halvorn-ice-preview";
inline constexpr const char* resourceExtension = "png";
inline constexpr const char* resourceFileName = "Halvorn-ice-preview.png";
// A preview wordmark is a few hundred kilobytes; anything far larger is not it.
inline constexpr std::size_t maximumFileBytes = 16u * 1024 * 1024;
// The wordmark is drawn across captures of at most 4096 pixels a side; a file
// declaring a larger picture is refused before its pixels are allocated.
inline constexpr platform::ImageSizeLimit maximumImageSize { 4096, 4096 };

// The image, loaded once; nothing when the resource is missing, unreadable or
// has no area (a zero point width or height would make a zero or infinite
// aspect ratio).
HV_EXPORT std::optional<platform::Image> image();

// Where an image of `aspect` (width / height) goes in `r`: centred
// horizontally, as large as fits 90 % of the width and of the height, resting
// 5 % of the height above the bottom edge.
HV_EXPORT platform::Rect placement(platform::Rect r, double aspect);

// Draws the image at its placement in `r` with normal blending, full alpha
// and high interpolation, leaving the context's state as it was. False, and
// nothing drawn, when the image is unavailable.
HV_EXPORT bool draw(platform::Rect in, platform::GraphicsContext& context);

// The core framework's resources are found through the bundle that holds the
// core image. A build-tree image lives in no bundle, so tests name a folder to
// read the resource from instead; setting it (or nothing) also forgets the
// image loaded so far, so the next use loads again.
HV_EXPORT void setResourceFolderForTesting(std::optional<std::string> folder);

} // namespace hv::HVPreviewWatermark
