#pragma once

#include "tests/Platform/FoundationFixtures.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace host::test {

// A fresh directory under the system's temporary folder, removed with the object.
using TemporaryDirectory = platform::testing::TemporaryDirectory;

struct ProgramResult {
    int exitStatus = -1; // -1 when the program did not exit normally
    std::string out;
    std::string err;
    int signal = 0; // the signal that ended it, if one did
};

// Runs saverhost with `arguments` in `workingDirectory`, with no display, no
// fixed seed and no savers folder in its environment beyond `environment`.
ProgramResult runSaverhost(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory,
    const std::map<std::string, std::string>& environment = {});
// The same in two steps: started, then waited for.
pid_t startSaverhost(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory,
    const std::map<std::string, std::string>& environment = {});
ProgramResult waitForSaverhost(pid_t process, const std::filesystem::path& workingDirectory);
// Any program of the build, started as saverhost is.
pid_t startProgram(const std::string& program, const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory,
    const std::map<std::string, std::string>& environment);
// saverabout, run as saverhost is.
ProgramResult runSaverabout(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory);

std::vector<std::uint8_t> readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& contents);

// A saver bundle: Contents/Info.plist with the given keys and string values.
void writeSaverInfo(const std::filesystem::path& bundle, const std::map<std::string, std::string>& keys);

// What an animated PNG holds, read from its chunks.
struct AnimatedPNG {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t declaredFrames = 0; // acTL
    std::vector<double> delays;       // per fcTL, in seconds
    std::vector<std::vector<std::uint8_t>> frameData; // per frame, its IDAT or fdAT payloads
};
std::optional<AnimatedPNG> readAnimatedPNG(const std::vector<std::uint8_t>& bytes);

} // namespace host::test
