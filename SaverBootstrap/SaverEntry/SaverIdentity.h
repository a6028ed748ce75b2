#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Bundle;
}

namespace hv::entry {

// The text of an information-property-list value when it is a text.
std::optional<std::string> infoText(const platform::Bundle* bundle, std::string_view key);

// A saver's identity: its bundle identifier, a colon and its CFBundleVersion
// text, each "unknown" when missing. The core's router forms the same text
// from the same bundle, so events and registrations meet.
std::string saverIdentity(const platform::Bundle* bundle);

} // namespace hv::entry
