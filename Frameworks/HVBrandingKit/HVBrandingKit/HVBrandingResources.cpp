/*
 * Turns a resource name and extension into a path, or none when nothing is found. An override
 * folder, held in one process-wide slot, is searched alone when set; otherwise the lookup asks the
 * bundle that contains this code. The slot is read on each lookup, so a change counts from the
 * next call.
 */
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVBrandingResources.h"

#include "Platform/Foundation/Bundle.h"

#include <filesystem>
#include <system_error>

namespace hv {

namespace {

// The only use of this token is its address, which lies inside the branding
// framework's image and so names the framework's bundle.
void brandingBundleToken() { }

std::optional<std::string>& resourceDirectoryOverride()
{
    static std::optional<std::string> directory;
    return directory;
}

} // namespace

void HVBrandingResources::setResourceDirectoryOverride(std::optional<std::string> directory)
{
    resourceDirectoryOverride() = std::move(directory);
}

std::optional<std::string> HVBrandingResources::resourcePath(const std::string& name, const std::string& extension)
{
    if (const auto& directory = resourceDirectoryOverride()) {
        const auto path = std::filesystem::path(*directory) / (name + "." + extension);
        std::error_code error;
        // This overload does not throw: a path that cannot be examined counts as a missing file.
        if (std::filesystem::exists(path, error))
            return path.string();
        return std::nullopt;
    }
    const auto bundle = platform::Bundle::bundleContainingAddress(reinterpret_cast<const void*>(&brandingBundleToken));
    if (!bundle)
        return std::nullopt;
    return bundle->pathForResource(name, extension);
}

std::optional<std::string> HVBrandingResources::rainbowPaletteURL()
{
    return resourcePath("RainbowPalette", "json");
}

} // namespace hv
