#pragma once

#include "Platform/Foundation/Export.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An absolute or relative address as the platform's URL type reads one: the
// text kept as given, with its scheme and host taken apart. A file URL is
// made from a path (percent-encoded) and gives the path back. [any thread]
class HV_EXPORT URL {
public:
    // Nothing for a text that is no URL: empty, or holding spaces, control
    // characters, bytes outside ASCII or characters a URL never carries
    // unencoded (" < > \ ^ ` { | }), or a malformed percent escape.
    static std::optional<URL> parse(std::string_view text);
    // The file URL of an absolute path ("file://" and the encoded path).
    static URL fileURL(std::string_view absolutePath);

    const std::string& absoluteString() const { return m_text; }
    // The scheme as written (case kept); nothing for a relative reference.
    const std::optional<std::string>& scheme() const { return m_scheme; }
    // The host as written (case kept), without user information or port;
    // nothing without an authority or with an empty host.
    const std::optional<std::string>& host() const { return m_host; }

    bool isFileURL() const;
    // The decoded path of a file URL; empty for other URLs.
    std::string path() const;

    friend bool operator==(const URL&, const URL&) = default;

private:
    URL() = default;

    std::string m_text;
    std::optional<std::string> m_scheme;
    std::optional<std::string> m_host;
};

} // namespace platform
