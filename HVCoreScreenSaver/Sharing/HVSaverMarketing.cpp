/*
 * Loads a saver's shareable movie, thumbnail and product page from its bundle, or returns the
 * first error met. make() checks the resources folder, reads the manifest within a size limit,
 * decodes it, compares its values with the bundle and the maker's website, and examines both media
 * last. Decoding reports faults by exception internally, and decodeManifest() turns them into
 * returned errors.
 */
#include "HVCoreScreenSaver/Sharing/HVSaverMarketing.h"

#include "HVBuildSettings.h"
#include "HVCoreScreenSaver/Runtime/HVJSONDecoding.h"
#include "Platform/Foundation/BoundedFileRead.h"
#include "Platform/Foundation/Bundle.h"

#include <algorithm>
#include <sys/stat.h>

namespace hv {

namespace {

constexpr const char* movieName = "Movie.mp4";
constexpr const char* thumbnailName = "Thumbnail.png";

platform::Error cocoaError(std::int64_t code, std::string description)
{
    return { platform::cocoaErrorDomain, code, std::move(description) };
}

platform::Error noSuchFileError()
{
    return cocoaError(4, "The file doesn't exist.");
}

platform::Error corruptFileError()
{
    return cocoaError(259, "The file couldn't be opened because it isn't in the correct format.");
}

std::string lowercased(std::string text)
{
    // Only A to Z change, whatever the process locale, and other bytes pass through as they are.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
    return text;
}

bool isDirectory(const std::string& path)
{
    struct stat info {};
    // stat follows links, so a symbolic link to a folder counts as a folder here, unlike a medium,
    // which may not be a link.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

platform::URL urlValue(const json::Json& object, const char* key)
{
    auto url = platform::URL::parse(json::text(object, key));
    // The dereference below relies on json::corrupt() not returning.
    if (!url)
        json::corrupt();
    return std::move(*url);
}

HVSaverMarketing::Manifest decode(const std::string& data)
{
    using namespace json;
    const Json object = parse(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    // A braced list is evaluated in order: the first fault is the first key's.
    return HVSaverMarketing::Manifest { integer(object, "schema"), text(object, "saverIdentifier"), urlValue(object, "productURL"),
        text(object, "movie"), text(object, "thumbnail") };
}

// Step 5 of the checks, in the order a reader expects them to fail.
bool manifestIsValid(const HVSaverMarketing::Manifest& manifest, const platform::Bundle& bundle, const std::string& makerWebsiteURL)
{
    const auto identifier = bundle.bundleIdentifier();
    const auto& scheme = manifest.productURL.scheme();
    const auto& host = manifest.productURL.host();
    const auto website = platform::URL::parse(makerWebsiteURL);
    // A website that does not parse leaves no host here, and then no manifest can pass.
    const auto makerHost = website ? website->host() : std::nullopt;
    // The tests run left to right and stop at the first failure, which keeps the optionals from
    // being read while empty. The host must match in full apart from letter case, so a subdomain
    // of the maker's host fails. The media names must equal the two constants, so a manifest
    // cannot lead elsewhere with a name such as "../Movie.mp4".
    return manifest.schema == 1
        && identifier && manifest.saverIdentifier == *identifier
        && scheme && *scheme == "https"
        && host && makerHost && lowercased(*host) == lowercased(*makerHost)
        && manifest.movie == movieName
        && manifest.thumbnail == thumbnailName;
}

// A medium must be a regular, non-empty, readable file and not a link.
std::optional<platform::Error> checkMedium(const std::string& path)
{
    auto values = platform::fileResourceValues(path);
    if (!values)
        return values.error();
    if (!values->isRegularFile || values->isSymbolicLink || values->size < 1 || !platform::isReadableFile(path))
        return corruptFileError();
    return std::nullopt;
}

} // namespace

platform::ErrorOr<HVSaverMarketing::Manifest> HVSaverMarketing::decodeManifest(const std::string& data)
{
    // A DecodingError carries its own error, which is passed on. Exceptions from the JSON library
    // itself have none to pass on, so they become the general corrupt-data error.
    try {
        return decode(data);
    } catch (const json::DecodingError& failure) {
        return failure.error;
    } catch (const nlohmann::json::exception&) {
        return json::corruptError();
    }
}

platform::ErrorOr<HVSaverMarketing> HVSaverMarketing::make(const platform::Bundle& bundle)
{
    return make(bundle, build::MakerWebsiteURL);
}

platform::ErrorOr<HVSaverMarketing> HVSaverMarketing::make(const platform::Bundle& bundle, const std::string& makerWebsiteURL)
{
    // An empty resource path also ends here, before a path starting at the root could be formed
    // from it.
    if (!isDirectory(bundle.resourcePath()))
        return noSuchFileError();
    const std::string folder = bundle.resourcePath() + "/Marketing";
    auto data = platform::readFileBounded(folder + "/Manifest.json", maximumManifestBytes);
    if (!data)
        return data.error();
    auto manifest = decodeManifest(std::string(data->begin(), data->end()));
    if (!manifest)
        return manifest.error();
    if (!manifestIsValid(*manifest, bundle, makerWebsiteURL))
        return corruptFileError();
    // The manifest's names become paths only after the check above has accepted them.
    const std::string moviePath = folder + "/" + manifest->movie;
    const std::string thumbnailPath = folder + "/" + manifest->thumbnail;
    for (const std::string* path : { &moviePath, &thumbnailPath }) {
        // The first problem returns at once, so when both media are faulty the caller learns only
        // of the movie's.
        if (auto problem = checkMedium(*path))
            return *problem;
    }
    return HVSaverMarketing { platform::URL::fileURL(moviePath), platform::URL::fileURL(thumbnailPath), manifest->productURL };
}

} // namespace hv
