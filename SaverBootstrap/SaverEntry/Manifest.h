#pragma once

#include "SaverBootstrap/SaverEntry/Failure.h"

#include <nlohmann/json_fwd.hpp>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv::entry {

// One qualified pair of framework builds: the UUID texts of the core and of
// the branding framework executables. Compared as exact text, so a value in
// lower case or with dashes is read but never matches an image.
struct Pair {
    std::string core;
    std::string branding;

    friend auto operator<=>(const Pair&, const Pair&) = default;

    // Both keys must be present and texts.
    [[nodiscard]] static std::optional<Pair> read(const nlohmann::json& json);
    // {"core": …, "branding": …}, in that order.
    nlohmann::ordered_json encode() const;
};

// The entry manifest, Compatibility.json of a saver: which builds its entry
// may load. Produced by the build; read only. Keys it does not define are
// ignored. [any thread]
struct Manifest {
    struct Slice {
        std::string payloadUUID;
        std::vector<Pair> allowed;

        [[nodiscard]] static std::optional<Slice> read(const nlohmann::json& json);
    };

    std::int64_t schema = 0;
    std::string build;
    std::string payload;
    std::optional<std::string> payloadUUID;        // schema 1
    std::optional<std::vector<Pair>> allowed;      // schema 1
    std::optional<std::map<std::string, Slice>> slices; // schema 2, by architecture name

    // Nothing when a required key is missing, a value has the wrong JSON type
    // or the text is not JSON.
    [[nodiscard]] static std::optional<Manifest> read(const nlohmann::json& json);
    [[nodiscard]] static std::optional<Manifest> parse(std::span<const std::uint8_t> bytes);
};

// What the loading sequence takes from a manifest that fits its entry.
struct ResolvedManifest {
    std::string payload;      // always "Implementation.bundle"
    std::string payloadUUID;  // of the effect executable for this architecture
    std::set<Pair> allowed;   // never empty; order and duplicates mean nothing
};

// Finds, reads and checks the manifest of the entry bundle for the entry's
// architecture. Every failure, whichever step, is `Failure::invalidManifest()`.
class ManifestResolver {
public:
    ManifestResolver() = delete;

    static constexpr std::string_view resourceName = "Compatibility";
    static constexpr std::string_view resourceType = "json";
    static constexpr std::string_view payloadName = "Implementation.bundle";
    // Generous for a few hundred pairs; a larger file is refused unread.
    static constexpr std::size_t maximumFileSize = 1 << 20;

    [[nodiscard]] static FailureOr<ResolvedManifest> resolve(const platform::Bundle& entryBundle, std::string_view architecture);
    // The checks after reading, for a manifest already parsed.
    [[nodiscard]] static FailureOr<ResolvedManifest> resolve(const Manifest& manifest, const platform::Bundle& entryBundle, std::string_view architecture);

private:
    struct Choice {
        std::string payloadUUID;
        std::vector<Pair> allowed;
    };
    static std::optional<Choice> choose(const Manifest& manifest, std::string_view architecture);
};

} // namespace hv::entry
