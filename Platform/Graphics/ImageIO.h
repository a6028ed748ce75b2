#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ImageSizeLimit.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

class BitmapContext;
class OutputFile;

inline constexpr const char* imageIOErrorDomain = "com.halvorn.platform.ImageIO";

// Codes of errors in imageIOErrorDomain.
enum class ImageIOError : std::int64_t {
    fileNotFound = 1,
    readFailed = 2,
    fileTooLarge = 3,   // the file is larger than the reader accepts
    unknownFormat = 4,
    truncated = 5,
    corrupt = 6,
    imageTooLarge = 7,  // the image's pixel size is beyond Image's limits
    encodingFailed = 8,
    writeFailed = 9,
};

Error makeImageIOError(ImageIOError code, std::string description);

// Reading and writing image files. Every reader checks the file's size and the
// image's pixel size before allocating memory for them.
namespace ImageIO {

inline constexpr std::size_t maxFileBytes = 256u * 1024 * 1024;

// The whole file, refused when larger than maxBytes.
[[nodiscard]] ErrorOr<std::vector<std::uint8_t>> readFileBounded(const std::string& path, std::size_t maxBytes = maxFileBytes);
// Writes the whole of `bytes` as an OutputFile: a file at the path is
// replaced whole, a FIFO or device written through, anything else refused.
[[nodiscard]] ErrorOrSuccess writeFile(const std::string& path, std::span<const std::uint8_t> bytes);
// A picture encoded as PNG and written as writeFile does; the error says
// whether encoding or writing failed.
[[nodiscard]] ErrorOrSuccess writePNGFile(const std::string& path, const Image& image);
[[nodiscard]] ErrorOrSuccess writePNGFile(const std::string& path, const BitmapContext& bitmap);
// The same into an output opened beforehand (a program checks the path a
// person named before it does the work), which it commits.
[[nodiscard]] ErrorOrSuccess writePNG(OutputFile& output, const Image& image);
[[nodiscard]] ErrorOrSuccess writePNG(OutputFile& output, const BitmapContext& bitmap);

// PNG or TIFF, told apart by their signatures; the first image of the file.
// A picture larger than `limit` is refused (imageTooLarge) before its pixels
// are allocated: callers state the largest picture they have a use for.
[[nodiscard]] ErrorOr<Image> decode(std::span<const std::uint8_t> bytes, ImageSizeLimit limit = {});
[[nodiscard]] ErrorOr<Image> readFile(const std::string& path, ImageSizeLimit limit = {});

} // namespace ImageIO

} // namespace platform
