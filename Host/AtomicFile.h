#pragma once

#include "Platform/Foundation/Error.h"

#include <cstdint>
#include <span>
#include <string>

namespace host {

// Writes `bytes` to `path` so that a reader sees either the old file or the
// whole new one: they go to a temporary file beside it, flushed to disk and
// then renamed over the path. Nothing is left behind on failure.
[[nodiscard]] platform::ErrorOrSuccess writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace host
