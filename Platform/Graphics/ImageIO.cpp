#include "Platform/Graphics/ImageIO.h"

#include "Platform/Foundation/FileDescriptor.h"

#include "Platform/Foundation/BoundedFileRead.h"

#include "Platform/Graphics/PNGCodec.h"
#include "Platform/Graphics/TIFFCodec.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

Error makeImageIOError(ImageIOError code, std::string description)
{
    return Error { imageIOErrorDomain, static_cast<std::int64_t>(code), std::move(description) };
}

namespace ImageIO {

ErrorOr<std::vector<std::uint8_t>> readFileBounded(const std::string& path, std::size_t maxBytes)
{
    auto bytes = platform::readFileBounded(path, maxBytes);
    if (bytes)
        return std::move(bytes.value());
    // The same failures in this module's own vocabulary.
    const auto& error = bytes.error();
    const auto code = error.code == 260 ? ImageIOError::fileNotFound : error.code == 263 ? ImageIOError::fileTooLarge : ImageIOError::readFailed;
    return makeImageIOError(code, error.description);
}

ErrorOrSuccess writeFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return makeImageIOError(ImageIOError::writeFailed, "The file \"" + path + "\" could not be created: " + std::strerror(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return makeImageIOError(ImageIOError::writeFailed, "The file \"" + path + "\" could not be written: " + std::strerror(errno));
        done += static_cast<std::size_t>(n);
    }
    return Success {};
}

ErrorOr<Image> decode(std::span<const std::uint8_t> bytes, ImageSizeLimit limit)
{
    // A file cut inside the PNG signature is still reported as a short PNG.
    const bool shortPNG = !bytes.empty() && bytes.size() < 8 && bytes[0] == 0x89;
    if (PNGCodec::hasSignature(bytes) || shortPNG)
        return PNGCodec::decode(bytes, limit);
    if (TIFFCodec::hasSignature(bytes))
        return TIFFCodec::decode(bytes, limit);
    if (bytes.empty())
        return makeImageIOError(ImageIOError::truncated, "The image data is empty.");
    return makeImageIOError(ImageIOError::unknownFormat, "The image data is neither PNG nor TIFF.");
}

ErrorOr<Image> readFile(const std::string& path, ImageSizeLimit limit)
{
    auto bytes = readFileBounded(path);
    if (!bytes)
        return bytes.error();
    return decode(*bytes, limit);
}

} // namespace ImageIO

} // namespace platform
