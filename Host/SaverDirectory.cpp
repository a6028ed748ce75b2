#include "Host/SaverDirectory.h"

#include "Host/HostErrors.h"
#include "Platform/Foundation/Bundle.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace host {

namespace {

constexpr std::string_view saverExtension = ".saver";

} // namespace

std::string saversDirectory(const std::optional<std::string>& given)
{
    if (given)
        return *given;
    if (const char* environment = std::getenv("HV_SAVERS_DIR"); environment && *environment)
        return environment;
    return HV_DEFAULT_SAVERS_DIR;
}

std::string saverBundlePath(std::string_view nameOrPath, const std::string& directory)
{
    if (nameOrPath.find('/') != std::string_view::npos || nameOrPath.ends_with(saverExtension))
        return std::string(nameOrPath);
    return (fs::path(directory) / (std::string(nameOrPath) + std::string(saverExtension))).string();
}

std::string saverName(const std::string& bundlePath)
{
    auto path = fs::path(bundlePath);
    if (!path.has_filename())
        path = path.parent_path(); // "X.saver/"
    return path.stem().string();
}

platform::ErrorOr<std::vector<SaverListing>> listSavers(const std::string& directory)
{
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    if (error)
        return saverError(SaverFailure::unreadableDirectory, "cannot read the savers folder " + directory + ": " + error.message());
    std::vector<SaverListing> savers;
    for (const auto& entry : entries) {
        if (entry.path().extension() != saverExtension || !entry.is_directory(error))
            continue;
        auto bundle = platform::Bundle::open(entry.path().string());
        if (!bundle)
            continue;
        savers.push_back({ saverName(entry.path().string()), bundle->bundleIdentifier().value_or("unknown") });
    }
    std::ranges::sort(savers, {}, &SaverListing::name);
    return savers;
}

} // namespace host
