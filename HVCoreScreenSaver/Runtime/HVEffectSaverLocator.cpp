/*
 * Finds the saver that an effect's code belongs to, starting from an address inside the loaded
 * image. The address leads to the effect bundle, its path to the enclosing saver bundle, and that
 * to a context and its defaults. The first step that fails ends the search with nothing.
 */
#include "HVCoreScreenSaver/Runtime/HVEffectSaverLocator.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"

#include <filesystem>
#include <system_error>

namespace hv {

namespace fs = std::filesystem;

namespace {

// The path with a trailing separator and "." components removed, so that
// parent_path() walks whole components.
fs::path normalizedBundlePath(const std::string& path)
{
    fs::path normal = fs::path(path).lexically_normal();
    // A path ending in a separator has an empty file name. Without this step the first
    // parent_path() would only drop the separator, and each later level would be off by one.
    if (!normal.has_filename() && normal.has_parent_path())
        normal = normal.parent_path();
    return normal;
}

bool sameFile(const fs::path& a, const fs::path& b)
{
    // The error_code overload reports a missing file as an error instead of throwing, and that
    // counts as not the same.
    std::error_code error;
    const bool same = fs::equivalent(a, b, error);
    return !error && same;
}

} // namespace

std::shared_ptr<platform::Bundle> HVEffectSaverLocator::enclosingSaverBundle(const platform::Bundle& effectBundle)
{
    const fs::path effectPath = normalizedBundlePath(effectBundle.bundlePath());
    const fs::path plugIns = effectPath.parent_path();
    const fs::path contents = plugIns.parent_path();
    // For "/X/S.saver/Contents/PlugIns/E.bundle" the checks pass and "/X/S.saver" is opened.
    if (effectPath.extension() != ".bundle" || effectPath.stem().empty() || plugIns.filename() != "PlugIns"
        || contents.filename() != "Contents" || !contents.has_parent_path())
        return nullptr;
    auto saver = platform::Bundle::open(contents.parent_path().string());
    if (!saver)
        return nullptr;
    // The saver must see the effect bundle as one of its own plug-ins.
    if (!sameFile(fs::path(saver->builtInPlugInsPath()) / effectPath.filename(), effectPath))
        return nullptr;
    return saver;
}

std::optional<HVEffectSaverLocator::Saver> HVEffectSaverLocator::locate(const void* imageAddress, const DefaultsOpener& open)
{
    auto effectBundle = platform::Bundle::bundleContainingAddress(imageAddress);
    if (!effectBundle)
        return std::nullopt;
    auto saver = enclosingSaverBundle(*effectBundle);
    if (!saver)
        return std::nullopt;
    auto context = HVSaverContext::make(std::move(saver));
    if (!context)
        return std::nullopt;
    // The standard defaults are used only when no opener was given; an opener that returns null
    // ends the search.
    auto defaults = open ? open(*context) : saverDefaults(*context);
    if (!defaults)
        return std::nullopt;
    return Saver { std::move(*context), std::move(defaults) };
}

std::shared_ptr<platform::UserDefaults> HVEffectSaverLocator::saverDefaults(const HVSaverContext& context)
{
    return platform::ScreenSaverDefaults::defaultsForModuleWithName(context.preferenceDomain());
}

} // namespace hv
