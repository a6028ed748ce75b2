/*
 * Runs built programs as child processes and collects their exit status, ending signal and output;
 * it also writes saver bundles and takes animated PNGs apart. Starting a program sends its output
 * to two files in the working directory, and waiting reads and removes them. Both steps therefore
 * need the same directory, and two children running at once need separate ones.
 */
#include "HostTestSupport.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

namespace host::test {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty vector, just as an empty file does.
    std::ifstream stream(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>() };
}

void writeFile(const std::filesystem::path& path, const std::string& contents)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

void writeSaverInfo(const std::filesystem::path& bundle, const std::map<std::string, std::string>& keys)
{
    std::string body;
    // Keys and values go in unescaped, so they must already be valid XML text.
    for (const auto& [key, value] : keys)
        body += "<key>" + key + "</key><string>" + value + "</string>";
    writeFile(bundle / "Contents/Info.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n");
}

namespace {

std::vector<std::string> childEnvironment(const std::map<std::string, std::string>& additions)
{
    // The equals sign is part of each prefix, so only the exact name matches: DISPLAY is dropped,
    // DISPLAY_NAME would stay.
    static const std::vector<std::string> removed { "DISPLAY=", "WAYLAND_DISPLAY=", "HV_RANDOM_SEED=", "HV_SAVERS_DIR=" };
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        std::string text(*entry);
        bool drop = false;
        for (const auto& prefix : removed)
            drop = drop || text.starts_with(prefix);
        if (!drop)
            result.push_back(text);
    }
    // Added after the filter, so a test can still set one of the removed variables itself.
    for (const auto& [name, value] : additions)
        result.push_back(name + "=" + value);
    return result;
}

// The result points into `texts`, which must stay alive and unchanged until the spawn is done. The
// null at the end marks where the list stops.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

std::string readText(const std::filesystem::path& path)
{
    auto bytes = readFile(path);
    return { bytes.begin(), bytes.end() };
}

// PNG numbers have their most significant byte first: 00 00 01 40 is 320. Each byte is widened
// before its shift, so a high first byte cannot reach the sign bit of an int.
std::uint32_t bigEndian32(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]; }
std::uint16_t bigEndian16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }

} // namespace

namespace {

// Starting and waiting both take the names from here, so they agree on where the output is.
std::filesystem::path outPath(const std::filesystem::path& workingDirectory) { return workingDirectory / ".saverhost-out"; }
std::filesystem::path errPath(const std::filesystem::path& workingDirectory) { return workingDirectory / ".saverhost-err"; }

} // namespace

pid_t startSaverhost(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory,
    const std::map<std::string, std::string>& environment)
{
    return startProgram(HV_SAVERHOST, arguments, workingDirectory, environment);
}

pid_t startProgram(const std::string& program, const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory,
    const std::map<std::string, std::string>& environment)
{
    std::vector<std::string> argv { program };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto envp = childEnvironment(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the directory in the child alone. The two opens below run after it, so a relative
    // `workingDirectory` would be resolved from inside itself; pass an absolute one.
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outPath(workingDirectory).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath(workingDirectory).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // As a person's shell starts it: the signals that end a program do, even
    // when this test runs where they are ignored (in the background).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : { SIGINT, SIGTERM, SIGHUP, SIGPIPE })
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without this flag the signal set is not applied. The reset matters because an ignored signal
    // stays ignored across exec.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    auto argvPointers = pointers(argv);
    auto envPointers = pointers(envp);
    const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, argvPointers.data(), envPointers.data());
    // Released before the result is checked, so the throw below leaks neither object. posix_spawn
    // returns its error number, with 0 for success.
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);
    return pid;
}

ProgramResult waitForSaverhost(pid_t process, const std::filesystem::path& workingDirectory)
{
    int status = 0;
    // Blocks until the child has ended, so its output is complete before it is read. It also reaps
    // the child, so each process can be waited for once.
    waitpid(process, &status, 0);
    // A child that returns 2 gives status 2 and signal 0; one ended by SIGTERM gives status -1 and
    // that signal's number.
    ProgramResult result { WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(outPath(workingDirectory)), readText(errPath(workingDirectory)),
        WIFSIGNALED(status) ? WTERMSIG(status) : 0 };
    std::filesystem::remove(outPath(workingDirectory));
    std::filesystem::remove(errPath(workingDirectory));
    return result;
}

ProgramResult runSaverhost(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory,
    const std::map<std::string, std::string>& environment)
{
    return waitForSaverhost(startSaverhost(arguments, workingDirectory, environment), workingDirectory);
}

ProgramResult runSaverabout(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory)
{
    return waitForSaverhost(startProgram(HV_SAVERABOUT, arguments, workingDirectory, {}), workingDirectory);
}

std::optional<AnimatedPNG> readAnimatedPNG(const std::vector<std::uint8_t>& bytes)
{
    static const std::uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    // The size is tested first, since the comparison reads eight bytes.
    if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin()))
        return std::nullopt;
    AnimatedPNG png;
    std::size_t offset = 8;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence 12 bytes
    // besides the data. The checksum is skipped unread.
    while (offset + 12 <= bytes.size()) {
        const std::uint32_t length = bigEndian32(&bytes[offset]);
        const std::string type(bytes.begin() + long(offset) + 4, bytes.begin() + long(offset) + 8);
        // The loop condition guarantees at least 12 remaining bytes, so the subtraction cannot
        // wrap. A chunk that claims more data than is left rejects the whole file.
        if (length > bytes.size() - offset - 12)
            return std::nullopt;
        const std::uint8_t* data = &bytes[offset + 8];
        if (type == "IHDR" && length >= 8) {
            png.width = bigEndian32(data);
            png.height = bigEndian32(data + 4);
        } else if (type == "acTL" && length >= 4) {
            png.declaredFrames = bigEndian32(data);
        } else if (type == "fcTL" && length >= 26) {
            // A denominator of 0 stands for 100 in the APNG format. A stored 200 over 6000 gives
            // 0.0333 seconds.
            const double denominator = bigEndian16(data + 22) ? bigEndian16(data + 22) : 100;
            png.delays.push_back(bigEndian16(data + 20) / denominator);
            // Opens a new frame, to which the image data up to the next fcTL is added. Data before
            // the first fcTL belongs to no frame and is ignored, as a default image outside the
            // animation is.
            png.frameData.emplace_back();
        } else if ((type == "IDAT" || type == "fdAT") && !png.frameData.empty()) {
            const std::size_t skip = type == "fdAT" ? 4 : 0; // the sequence number
            png.frameData.back().insert(png.frameData.back().end(), data + skip, data + length);
        }
        offset += 12 + length;
    }
    return png;
}

} // namespace host::test
