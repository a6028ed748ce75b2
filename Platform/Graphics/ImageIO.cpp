/*
 * Moves pictures between files and memory, choosing a decoder by the leading bytes and turning
 * file failures into this module's error codes. Reading loads the whole file and then decodes it;
 * writing encodes to memory first and touches the output only when that succeeded. The path and
 * open-output variants meet in writeAndCommit.
 */
#include "Platform/Graphics/ImageIO.h"

#include "Platform/Foundation/BoundedFileRead.h"
#include "Platform/Foundation/OutputFile.h"

#include "Platform/Graphics/PNGCodec.h"
#include "Platform/Graphics/TIFFCodec.h"

namespace platform {

Error makeImageIOError(ImageIOError code, std::string description)
{
    return Error { imageIOErrorDomain, static_cast<std::int64_t>(code), std::move(description) };
}

namespace ImageIO {

ErrorOr<std::vector<std::uint8_t>> readFileBounded(const std::string& path, std::size_t maxBytes)
{
    // The qualifier is needed: unqualified, the name would find this very function and recurse.
    auto bytes = platform::readFileBounded(path, maxBytes);
    if (bytes)
        return std::move(bytes.value());
    // The same failures in this module's own vocabulary.
    const auto& error = bytes.error();
    // A code without a match here becomes readFailed; the description is passed on unchanged.
    const auto code = error.code == 260 ? ImageIOError::fileNotFound : error.code == 263 ? ImageIOError::fileTooLarge : ImageIOError::readFailed;
    return makeImageIOError(code, error.description);
}

namespace {

// Commits only after the append succeeded, so a partly written output is not committed here. A
// failure of either step comes back as writeFailed with its own description.
ErrorOrSuccess writeAndCommit(OutputFile& output, std::span<const std::uint8_t> bytes)
{
    auto written = output.append(bytes);
    if (written)
        written = output.commit();
    if (!written)
        return makeImageIOError(ImageIOError::writeFailed, written.error().description);
    return Success {};
}

} // namespace

ErrorOrSuccess writeFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    auto output = OutputFile::open(path);
    if (!output)
        return makeImageIOError(ImageIOError::writeFailed, output.error().description);
    return writeAndCommit(*output, bytes);
}

namespace {

// Takes the finished encoding, so a failed one returns its own error before the path is opened.
ErrorOrSuccess writeEncoded(const std::string& path, const ErrorOr<std::vector<std::uint8_t>>& png)
{
    if (!png)
        return png.error();
    return writeFile(path, *png);
}

// On a failed encoding nothing is appended or committed; the output stays with the caller as it
// was.
ErrorOrSuccess writeEncoded(OutputFile& output, const ErrorOr<std::vector<std::uint8_t>>& png)
{
    if (!png)
        return png.error();
    return writeAndCommit(output, *png);
}

} // namespace

ErrorOrSuccess writePNGFile(const std::string& path, const Image& image)
{
    return writeEncoded(path, PNGCodec::encode(image));
}

ErrorOrSuccess writePNGFile(const std::string& path, const BitmapContext& bitmap)
{
    return writeEncoded(path, PNGCodec::encode(bitmap));
}

ErrorOrSuccess writePNG(OutputFile& output, const Image& image)
{
    return writeEncoded(output, PNGCodec::encode(image));
}

ErrorOrSuccess writePNG(OutputFile& output, const BitmapContext& bitmap)
{
    return writeEncoded(output, PNGCodec::encode(bitmap));
}

ErrorOr<Image> decode(std::span<const std::uint8_t> bytes, ImageSizeLimit limit)
{
    // A file cut inside the PNG signature is still reported as a short PNG.
    const bool shortPNG = !bytes.empty() && bytes.size() < 8 && bytes[0] == 0x89;
    // hasSignature needs all eight bytes, so one to seven bytes starting with 0x89 are sent on by
    // hand; the codec then compares them with the signature and decides between truncated and
    // unknownFormat.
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
    // The file size is bounded by the default maxFileBytes here; `limit` bounds only the picture's
    // pixels.
    auto bytes = readFileBounded(path);
    if (!bytes)
        return bytes.error();
    return decode(*bytes, limit);
}

} // namespace ImageIO

} // namespace platform
