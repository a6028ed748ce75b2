/*
 * Maps between saver names, bundle paths and the savers folder, and suggests a name for one
 * mistyped. saversDirectory and saverBundlePath lead from a name to a path; saverName goes the
 * other way and gives listSavers its names. unknownSaverMessage relies on closestSaverName, which
 * lists the folder afresh on each call and ranks the names by typingDistance.
 */
#include "Host/SaverDirectory.h"

#include "Host/HostErrors.h"
#include "Host/QuotedText.h"
#include "Platform/Foundation/Bundle.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace host {

namespace {

constexpr std::string_view saverExtension = ".saver";

char folded(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Edits (insert, delete, replace, swap two neighbours) between the two
// texts, letters compared without their case.
std::size_t typingDistance(std::string_view a, std::string_view b)
{
    // d[i][j] is the distance between the first i bytes of `a` and the first j of `b`. The first
    // column and row are plain deletions and insertions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = folded(a[i - 1]) == folded(b[j - 1]);
            d[i][j] = std::min({ d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same ? 0 : 1) });
            // Swapped neighbours cost one edit instead of two replacements: "form" is 1 away from
            // "from".
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) && folded(a[i - 2]) == folded(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// How many slips a name of this length may hold and still be recognised.
std::size_t slipsAllowed(std::string_view name) { return name.size() <= 4 ? 1 : 2; }

} // namespace

// The extension's case counts, so "X.SAVER" is still a name.
bool isSaverName(std::string_view nameOrPath)
{
    return nameOrPath.find('/') == std::string_view::npos && !nameOrPath.ends_with(saverExtension);
}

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
    if (!isSaverName(nameOrPath))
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
        // A failed is_directory gives false, so an entry that cannot be examined is skipped like a
        // plain file.
        if (entry.path().extension() != saverExtension || !entry.is_directory(error))
            continue;
        auto bundle = platform::Bundle::open(entry.path().string());
        // One folder that does not open as a bundle is left out and does not fail the whole list.
        if (!bundle)
            continue;
        savers.push_back({ saverName(entry.path().string()), bundle->bundleIdentifier().value_or("unknown") });
    }
    std::ranges::sort(savers, {}, &SaverListing::name);
    return savers;
}

std::optional<std::string> closestSaverName(std::string_view name, const std::string& directory)
{
    auto savers = listSavers(directory);
    // The distance table grows with both lengths, so a very long argument is not compared at all.
    // An unreadable folder just means no suggestion.
    if (!savers || name.size() > 256)
        return std::nullopt;
    std::optional<std::string> closest;
    // One more than allowed, so the strict test below accepts up to 1 edit for names of at most 4
    // bytes and up to 2 for longer ones.
    std::size_t nearest = slipsAllowed(name) + 1;
    for (const auto& saver : *savers) {
        const auto distance = typingDistance(name, saver.name);
        // Strictly less keeps the first of equally near names, and the list is sorted, so the
        // suggestion does not depend on the order of the folder.
        if (distance < nearest) {
            nearest = distance;
            closest = saver.name;
        }
    }
    return closest;
}

std::string unknownSaverMessage(std::string_view name, const std::string& directory)
{
    std::string message = "there is no saver named " + quoted(name) + " in " + directory;
    if (auto closest = closestSaverName(name, directory))
        message += "; did you mean " + *closest + "?";
    return message + " ('saverhost list' names the savers there)";
}

} // namespace host
