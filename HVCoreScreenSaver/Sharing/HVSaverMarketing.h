#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/URL.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Bundle;
}

namespace hv {

// A saver's marketing media for sharing, described by
// Resources/Marketing/Manifest.json: a movie, a thumbnail and the product
// page. Made whole and checked, or not at all: a record names two existing,
// regular, non-empty, readable files and an https page of the maker's host.
// [main thread]
struct HV_EXPORT HVSaverMarketing {
    // The manifest as read.
    struct Manifest {
        std::int64_t schema = 0;
        std::string saverIdentifier;
        platform::URL productURL;
        std::string movie;
        std::string thumbnail;
    };

    platform::URL movie;     // file URL: the Marketing folder plus the manifest's movie name
    platform::URL thumbnail; // file URL: the Marketing folder plus the manifest's thumbnail name
    platform::URL productURL;

    // A manifest larger than this is refused unread (the read error 263).
    static constexpr std::size_t maximumManifestBytes = 64 * 1024;

    // Reads and checks the manifest and the two media of the saver bundle.
    // Errors: Cocoa 4 when the bundle has no resources folder; the read error
    // of Manifest.json unchanged; the JSON decoder's error unchanged; Cocoa
    // 259 for a failed check of the manifest's values; a medium's own file
    // error unchanged (a missing file: 260), and Cocoa 259 for a medium that
    // is not a regular file, is a symbolic link, is empty or is unreadable.
    // The movie is examined first. The allowed host is `MakerWebsiteURL`'s
    // unless a test gives another website.
    [[nodiscard]] static platform::ErrorOr<HVSaverMarketing> make(const platform::Bundle& bundle);
    [[nodiscard]] static platform::ErrorOr<HVSaverMarketing> make(const platform::Bundle& bundle, const std::string& makerWebsiteURL);

    // The manifest's data as the decoder reads it (no value checks).
    [[nodiscard]] static platform::ErrorOr<Manifest> decodeManifest(const std::string& data);

    friend bool operator==(const HVSaverMarketing&, const HVSaverMarketing&) = default;
};

} // namespace hv
