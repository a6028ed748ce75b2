#pragma once

#include "Platform/Loader/LoadedImage.h"
#include "SaverBootstrap/ByteReading.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

// The build identity of an image: the 128-bit UUID a Mach-O image carries in
// its UUID load command or, for the ELF images this collection builds, the
// 16-byte GNU build id. Either is given as one text, the 16 bytes in file
// order as 32 upper-case hexadecimal digits without separators, which is the
// only form identities are compared in.
//
// The reader is strict: an image it cannot take apart completely and
// unambiguously has no identity, never a partial or guessed one. Nothing is
// cached; every call looks at the current file and the current image list.
// A type with static members only, holding no state. [any thread]
class ImageIdentity {
public:
    ImageIdentity() = delete;

#if defined(__x86_64__)
    // Name of the architecture this code was built for: the key of a
    // manifest's per-architecture slices.
    static constexpr std::string_view architecture = "x86_64";
    // Mach-O CPU type of that architecture (x86, 7, with the 64-bit ABI flag
    // 0x01000000); images for other CPU types have no identity here.
    static constexpr std::uint32_t cpuType = 0x01000007;
#elif defined(__aarch64__)
    static constexpr std::string_view architecture = "arm64";
    // 64-bit ARM (12) with the 64-bit ABI flag.
    static constexpr std::uint32_t cpuType = 0x0100000C;
#else
#error "the image identity knows the CPU types of x86_64 and aarch64 only"
#endif

    // Larger image files are not read; none of the collection comes close.
    static constexpr std::uint64_t maximumFileSize = std::uint64_t(256) << 20;

    // The UUID text of the one image in `bytes` built for `cpu`: a thin
    // 64-bit little-endian Mach-O image, the matching slice of a universal
    // file, or a 64-bit little-endian ELF image for that CPU's machine.
    [[nodiscard]] static std::optional<std::string> uuid(Bytes bytes, std::uint32_t cpu = cpuType);

    // `uuid` of the file with `cpuType`; nothing when the file cannot be
    // read, is not a regular file or is larger than `maximumFileSize`. An
    // ELF image is read only where its headers and notes stand; other files
    // are read whole.
    [[nodiscard]] static std::optional<std::string> disk(const std::filesystem::path& url);

    // The identities of every resident image that is the executable of the
    // framework `name` (a path containing "/<name>.framework/" whose last
    // component is `name`), in image-list order; images without an identity
    // are left out.
    [[nodiscard]] static std::vector<std::string> loaded(std::string_view name);
    [[nodiscard]] static std::vector<std::string> loaded(std::string_view name, std::span<const platform::LoadedImage> images);

    // The identities of every resident image whose file is the file at `url`
    // once symbolic links are resolved, in image-list order.
    [[nodiscard]] static std::vector<std::string> loadedExecutable(const std::filesystem::path& url);
    [[nodiscard]] static std::vector<std::string> loadedExecutable(const std::filesystem::path& url, std::span<const platform::LoadedImage> images);

private:
    [[nodiscard]] static std::optional<std::uint64_t> integer(Bytes bytes, std::uint64_t offset, unsigned count, bool big);
    [[nodiscard]] static std::optional<std::string> universal(Bytes bytes, std::uint32_t cpu);
    [[nodiscard]] static std::optional<std::string> thin(Bytes bytes, std::uint64_t offset, std::uint64_t size, std::uint32_t cpu);
    [[nodiscard]] static std::optional<std::string> resident(const platform::LoadedImage& image);
};

} // namespace hv
