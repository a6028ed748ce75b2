/*
 * Finds the running program's bundle and looks texts up in it. Both lookups call main() each time,
 * and without a bundle they fall back to the key.
 */
#include "Frameworks/HVBrandingKit/Panels/Profile/HVHostBundle.h"

#include "Platform/Foundation/FormatTemplate.h"

#include <filesystem>
#include <system_error>

namespace hv::HVHostBundle {

std::shared_ptr<platform::Bundle> main()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || program.empty())
        return nullptr;
    if (auto bundle = platform::Bundle::bundleForImagePath(program.string()))
        return bundle;
    return platform::Bundle::open(program.parent_path().string());
}

std::string localizedString(std::string_view key)
{
    const auto bundle = main();
    return bundle ? bundle->localizedString(key, {}, {}) : std::string(key);
}

std::string localizedFormat(std::string_view key, std::span<const std::string> arguments)
{
    const auto bundle = main();
    // The key stands in as its own translation, so the arguments are still put in.
    if (!bundle)
        return platform::renderTranslatedFormat(key, key, arguments);
    return bundle->localizedFormat(key, key, {}, arguments);
}

} // namespace hv::HVHostBundle
