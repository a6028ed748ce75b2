#pragma once

#include "Platform/Foundation/Error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The folder of installed savers: the one given, else $HV_SAVERS_DIR when set
// and not empty, else the build's own Savers folder.
std::string saversDirectory(const std::optional<std::string>& given);

// The bundle a `run` argument names. An argument with a "/" or ending in
// ".saver" is a path, taken as it is; anything else is a saver's name, looked
// up as "<NAME>.saver" in the savers folder.
std::string saverBundlePath(std::string_view nameOrPath, const std::string& directory);

// Whether a `run` argument is a saver's name rather than a path.
bool isSaverName(std::string_view nameOrPath);

// A saver's name: its bundle's file name without ".saver".
std::string saverName(const std::string& bundlePath);

struct SaverListing {
    std::string name;
    std::string identifier; // "unknown" when the bundle has none
};

// Every "*.saver" folder in `directory`, sorted by name. Fails when the
// folder cannot be read.
[[nodiscard]] platform::ErrorOr<std::vector<SaverListing>> listSavers(const std::string& directory);

// The saver in `directory` whose name is nearest `name`: the same letters in
// another case, or a slip or two of typing (a letter missing, extra, wrong
// or two swapped); none when no saver is that near.
std::optional<std::string> closestSaverName(std::string_view name, const std::string& directory);

// What to tell a person who named a saver that `directory` does not hold.
std::string unknownSaverMessage(std::string_view name, const std::string& directory);

} // namespace host
