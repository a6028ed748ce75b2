/*
 * Finds the folder that holds the framework's resources and looks files up in it. The named
 * lookups go through resourcePath, which asks frameworkBundleURL for the folder and opens it as a
 * bundle. The override, when set, comes first; otherwise the address of a function compiled into
 * the image leads to the enclosing bundle or to the build tree. The override is the one state
 * kept, and it is read and written under its lock.
 */
#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Loader/LoadedImages.h"

#include <filesystem>
#include <mutex>

namespace hv {

namespace {

// Only the address of this function matters: it lies inside the branding
// framework's image and so names the image, and through it the bundle.
void brandingBundleToken() { }

struct OverrideStore {
    std::mutex lock;
    std::optional<std::string> directory;
};

OverrideStore& overrideStore()
{
    static OverrideStore store;
    return store;
}

// The copy is made under the lock, so the caller can use it after another thread has replaced the
// directory.
std::optional<std::string> currentOverride()
{
    auto& store = overrideStore();
    std::lock_guard guard(store.lock);
    return store.directory;
}

const void* tokenAddress()
{
    return reinterpret_cast<const void*>(&brandingBundleToken);
}

// Where the build puts the framework's resources when the image is not
// packaged: <build>/lib/HVBrandingKit reads <build>/Resources/HVBrandingKit.
std::string buildTreeResourceFolder()
{
    const auto imagePath = platform::LoadedImages::pathOfImageContaining(tokenAddress());
    if (!imagePath || imagePath->empty())
        return {};
    const std::filesystem::path imageFolder = std::filesystem::path(*imagePath).parent_path();
    // Pure path arithmetic: the folder is not checked to exist.
    return (imageFolder.parent_path() / "Resources" / "HVBrandingKit").lexically_normal().string();
}

} // namespace

void HVBrandingResources::setResourceDirectoryOverride(std::optional<std::string> directory)
{
    auto& store = overrideStore();
    std::lock_guard guard(store.lock);
    store.directory = std::move(directory);
}

std::string HVBrandingResources::frameworkBundleURL()
{
    // An override that is present but empty still wins; resourcePath then reports no file.
    if (auto directory = currentOverride())
        return *directory;
    if (const auto bundle = platform::Bundle::bundleContainingAddress(tokenAddress()))
        return bundle->bundlePath();
    return buildTreeResourceFolder();
}

std::optional<std::string> HVBrandingResources::resourcePath(const std::string& name, const std::string& extension)
{
    const std::string bundlePath = frameworkBundleURL();
    if (bundlePath.empty())
        return std::nullopt;
    const auto bundle = platform::Bundle::open(bundlePath);
    if (!bundle)
        return std::nullopt;
    return bundle->pathForResource(name, extension);
}

std::optional<std::string> HVBrandingResources::rainbowPaletteURL()
{
    return resourcePath("RainbowPalette", "json");
}

std::optional<std::string> HVBrandingResources::infoPanelSoundURL()
{
    return resourcePath("Halvorn_22_m", "caf");
}

} // namespace hv
