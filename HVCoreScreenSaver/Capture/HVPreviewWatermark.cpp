/*
 * Loads the watermark picture once and draws it into a given rectangle. draw asks image for the
 * picture, which comes from a process-wide store filled by load on first use, and placement turns
 * its aspect ratio into a target rectangle. The store's mutex guards the test folder and the
 * cached result together.
 */
#include "HVCoreScreenSaver/Capture/HVPreviewWatermark.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ImageIO.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

namespace hv::HVPreviewWatermark {

namespace {

struct Store {
    std::mutex lock;
    std::optional<std::string> folderForTesting;
    // Outer: whether a load was attempted; inner: its result.
    std::optional<std::optional<platform::Image>> loaded;
};

Store& store()
{
    static Store instance;
    return instance;
}

// Any object of this image locates the image's bundle.
const char imageAnchor = 0;

std::optional<std::string> resourcePath(const std::optional<std::string>& folderForTesting)
{
    // A test folder replaces the bundle entirely: when the file is not in it, the result is
    // nothing, with no second try in the bundle.
    if (folderForTesting) {
        const auto path = std::filesystem::path(*folderForTesting) / resourceFileName;
        std::error_code error;
        // The overload taking an error code returns false on a file system error instead of
        // throwing.
        if (!std::filesystem::is_regular_file(path, error))
            return std::nullopt;
        return path.string();
    }
    const auto bundle = platform::Bundle::bundleContainingAddress(&imageAnchor);
    if (!bundle)
        return std::nullopt;
    return bundle->pathForResource(resourceName, resourceExtension);
}

bool hasArea(const platform::Image& image)
{
    const auto points = image.pointSize();
    return image.pixelWidth() > 0 && image.pixelHeight() > 0 && points.width > 0 && points.height > 0
        && std::isfinite(points.width) && std::isfinite(points.height);
}

std::optional<platform::Image> load(const std::optional<std::string>& folderForTesting)
{
    const auto path = resourcePath(folderForTesting);
    if (!path)
        return std::nullopt;
    // The size is checked before a byte is parsed.
    auto bytes = platform::ImageIO::readFileBounded(*path, maximumFileBytes);
    if (!bytes)
        return std::nullopt;
    auto decoded = platform::ImageIO::decode(*bytes, maximumImageSize);
    if (!decoded || !hasArea(*decoded))
        return std::nullopt;
    return std::move(decoded).value();
}

} // namespace

std::optional<platform::Image> image()
{
    auto& shared = store();
    std::lock_guard guard(shared.lock);
    // Loading happens under the lock, so threads that arrive together wait for one load. A failed
    // load is kept too and is not retried on the next draw.
    if (!shared.loaded)
        shared.loaded = load(shared.folderForTesting);
    return *shared.loaded;
}

platform::Rect placement(platform::Rect r, double aspect)
{
    // The tighter of the two limits wins. For a 560 x 350 rectangle and aspect 4, the height is
    // min(315, 126) = 126 and the width 504, placed at x = 28 and y = 17.5.
    const double height = std::min(0.9 * r.height(), 0.9 * r.width() / aspect);
    const double width = aspect * height;
    return { r.midX() - 0.5 * width, r.minY() + 0.05 * r.height(), width, height };
}

bool draw(platform::Rect in, platform::GraphicsContext& context)
{
    const auto picture = image();
    if (!picture)
        return false;
    // hasArea has already refused pictures without pixels, so this does not divide by zero.
    const double aspect = static_cast<double>(picture->pixelWidth()) / static_cast<double>(picture->pixelHeight());
    platform::GraphicsStateSaver saved(context);
    context.setCompositingOperation(platform::CompositingOperation::sourceOver);
    context.setAlpha(1);
    context.setInterpolationQuality(platform::InterpolationQuality::high);
    context.drawImage(*picture, placement(in, aspect));
    return true;
}

void setResourceFolderForTesting(std::optional<std::string> folder)
{
    auto& shared = store();
    std::lock_guard guard(shared.lock);
    shared.folderForTesting = std::move(folder);
    // Dropped under the same lock as the folder change, so no other thread can see the new folder
    // with the old picture.
    shared.loaded.reset();
}

} // namespace hv::HVPreviewWatermark
