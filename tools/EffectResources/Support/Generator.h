#pragma once

#include <filesystem>
#include <functional>

namespace hvtools {

// The body of every effect generator: `program <output-folder>` runs `make`
// on the folder. Returns the process's exit status: 0 when `make` succeeded,
// 1 when it failed (it says why on standard error), 2 for a wrong call.
int runGenerator(int argc, char** argv, const char* program, const std::function<bool(const std::filesystem::path&)>& make);

} // namespace hvtools
