/*
 * Turns the manifest's bytes into a resolved choice for one architecture. Parsing checks JSON
 * types and required keys but not meaning: an unknown schema number or an empty list passes it.
 * Resolving then picks the entry for the architecture and compares the manifest with its bundle.
 * Readers return nothing at the first bad value, so no partly filled manifest gets out, and the
 * resolver turns each such refusal into the same failure.
 */
#include "SaverBootstrap/SaverEntry/Manifest.h"

#include "Platform/Foundation/BoundedFileRead.h"
#include "Platform/Foundation/Bundle.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace hv::entry {

namespace {

// An absent key and a value of another type give the same result; callers that must tell them
// apart test for the key first.
std::optional<std::string> textMember(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// An integer as the platform's decoder takes one: a JSON integer, or a
// floating number that is exactly whole and in range. Booleans are not numbers.
std::optional<std::int64_t> integerMember(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    // The library counts unsigned numbers as integers too, so they are excluded here and get their
    // own range check below.
    if (it->is_number_integer() && !it->is_number_unsigned())
        return it->get<std::int64_t>();
    if (it->is_number_unsigned()) {
        auto value = it->get<std::uint64_t>();
        // 9223372036854775807 still fits, while one more would turn negative in the conversion and
        // is refused.
        if (value > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return std::int64_t(value);
    }
    if (it->is_number_float()) {
        // So 2.0 is read as 2, while 2.5 is refused.
        double value = it->get<double>();
        // Bounds checked before the conversion, which is undefined outside them.
        if (!std::isfinite(value) || value != std::trunc(value) || value < -9.2e18 || value > 9.2e18)
            return std::nullopt;
        return std::int64_t(value);
    }
    return std::nullopt;
}

// One bad element refuses the whole array instead of being skipped. An empty array is accepted
// here and turned down later by resolve.
std::optional<std::vector<Pair>> pairsOf(const nlohmann::json& array)
{
    if (!array.is_array())
        return std::nullopt;
    std::vector<Pair> pairs;
    pairs.reserve(array.size());
    for (auto& element : array) {
        auto pair = Pair::read(element);
        if (!pair)
            return std::nullopt;
        pairs.push_back(std::move(*pair));
    }
    return pairs;
}

} // namespace

std::optional<Pair> Pair::read(const nlohmann::json& json)
{
    if (!json.is_object())
        return std::nullopt;
    auto core = textMember(json, "core");
    auto branding = textMember(json, "branding");
    if (!core || !branding)
        return std::nullopt;
    return Pair { std::move(*core), std::move(*branding) };
}

nlohmann::ordered_json Pair::encode() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["core"] = core;
    json["branding"] = branding;
    return json;
}

std::optional<Manifest::Slice> Manifest::Slice::read(const nlohmann::json& json)
{
    if (!json.is_object())
        return std::nullopt;
    auto payloadUUID = textMember(json, "payloadUUID");
    auto allowed = json.find("allowed");
    if (!payloadUUID || allowed == json.end())
        return std::nullopt;
    auto pairs = pairsOf(*allowed);
    if (!pairs)
        return std::nullopt;
    return Slice { std::move(*payloadUUID), std::move(*pairs) };
}

std::optional<Manifest> Manifest::read(const nlohmann::json& json)
{
    if (!json.is_object())
        return std::nullopt;
    Manifest manifest;
    auto schema = integerMember(json, "schema");
    auto build = textMember(json, "build");
    auto payload = textMember(json, "payload");
    if (!schema || !build || !payload)
        return std::nullopt;
    manifest.schema = *schema;
    manifest.build = std::move(*build);
    manifest.payload = std::move(*payload);

    // Optional keys: absent is fine, present with the wrong type is not.
    if (json.contains("payloadUUID")) {
        // The key is known to exist, so nothing here means a wrong type. An explicit null is
        // refused as well.
        manifest.payloadUUID = textMember(json, "payloadUUID");
        if (!manifest.payloadUUID)
            return std::nullopt;
    }
    if (auto it = json.find("allowed"); it != json.end()) {
        manifest.allowed = pairsOf(*it);
        if (!manifest.allowed)
            return std::nullopt;
    }
    if (auto it = json.find("slices"); it != json.end()) {
        if (!it->is_object())
            return std::nullopt;
        std::map<std::string, Slice> slices;
        // Every slice must be readable, so a malformed one for another architecture also refuses
        // the manifest.
        for (auto& [architecture, value] : it->items()) {
            auto slice = Slice::read(value);
            if (!slice)
                return std::nullopt;
            slices.emplace(architecture, std::move(*slice));
        }
        manifest.slices = std::move(slices);
    }
    return manifest;
}

std::optional<Manifest> Manifest::parse(std::span<const std::uint8_t> bytes)
{
    // No exceptions: a syntax error gives a discarded value.
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    // Only syntax errors end here; valid JSON that is not an object is refused by read.
    if (json.is_discarded())
        return std::nullopt;
    return read(json);
}

std::optional<ManifestResolver::Choice> ManifestResolver::choose(const Manifest& manifest, std::string_view architecture)
{
    // The schema decides which optional keys count. A schema 2 manifest with top-level UUID and
    // pairs but no slices gives no choice, since those keys are not consulted as a fallback.
    switch (manifest.schema) {
    case 1:
        // The first form knew one architecture only.
        if (architecture != "arm64" || !manifest.payloadUUID || !manifest.allowed)
            return std::nullopt;
        return Choice { *manifest.payloadUUID, *manifest.allowed };
    case 2: {
        if (!manifest.slices || manifest.slices->empty())
            return std::nullopt;
        // Architecture names must match exactly; there is no nearest or default slice.
        auto it = manifest.slices->find(std::string(architecture));
        if (it == manifest.slices->end())
            return std::nullopt;
        return Choice { it->second.payloadUUID, it->second.allowed };
    }
    default:
        return std::nullopt;
    }
}

FailureOr<ResolvedManifest> ManifestResolver::resolve(const Manifest& manifest, const platform::Bundle& entryBundle, std::string_view architecture)
{
    auto choice = choose(manifest, architecture);
    // Refusing an empty list here is what lets users of the resolved manifest rely on at least one
    // allowed pair.
    if (!choice || choice->allowed.empty())
        return Failure::invalidManifest();
    auto version = entryBundle.objectForInfoDictionaryKey("CFBundleVersion");
    // Ties the manifest to the bundle it lies in. The comparison is textual, so build "7" does not
    // match version "7.0", and a version that is not text is refused.
    if (!version || !version->text() || *version->text() != manifest.build)
        return Failure::invalidManifest();
    // The name later becomes part of a path under PlugIns, and this equality keeps it to one fixed
    // value.
    if (manifest.payload != payloadName)
        return Failure::invalidManifest();
    // The set drops repeated pairs and gives the loading sequence a direct membership test.
    return ResolvedManifest {
        manifest.payload,
        choice->payloadUUID,
        std::set<Pair>(choice->allowed.begin(), choice->allowed.end()),
    };
}

FailureOr<ResolvedManifest> ManifestResolver::resolve(const platform::Bundle& entryBundle, std::string_view architecture)
{
    auto path = entryBundle.pathForResource(resourceName, resourceType);
    if (!path)
        return Failure::invalidManifest();
    // The limit holds before parsing, so an oversized file costs no JSON work.
    auto bytes = platform::readFileBounded(*path, maximumFileSize);
    if (!bytes)
        return Failure::invalidManifest();
    auto manifest = Manifest::parse(bytes.value());
    if (!manifest)
        return Failure::invalidManifest();
    return resolve(*manifest, entryBundle, architecture);
}

} // namespace hv::entry
