/*
 * Checks the animated PNG writer from three sides: the chunks it lays down, the pictures that come
 * back when its file is decoded, and the file it streams to disk. Frames enter either as images
 * through addFrame or as bitmaps through encode and then write, and finish closes the animation.
 * sampleFrames supplies a sequence in which a frame builds on the one before, so the tests can
 * tell how small a region the writer stores for a change. The in-memory result serves as the
 * reference for the streamed one.
 */
#include "Platform/Graphics/APNGWriter.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/PNGCodec.h"
#include "PNGTestSupport.h"
#include "tests/Support/AnimatedPNGDecoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace APNGWriterTests {

using namespace platform;

namespace {

Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), { r, g, b, 255 });
    return *Image::make(w, h, pixels);
}

TEST(APNGWriter, WritesChunksInOrderWithSequenceNumbers)
{
    auto writer = APNGWriter::make(4, 3, 2);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->addFrame(solid(4, 3, 255, 0, 0), 1, 30).hasValue());
    ASSERT_TRUE(writer->addFrame(solid(4, 3, 0, 255, 0), 1, 30).hasValue());
    ASSERT_TRUE(writer->addFrame(solid(4, 3, 0, 0, 255), 2, 30).hasValue());
    auto file = writer->finish();
    ASSERT_TRUE(file.hasValue());

    const auto chunks = pngtest::chunks(*file);
    std::vector<std::string> types;
    for (const auto& c : chunks) {
        types.push_back(c.type);
        EXPECT_TRUE(c.crcMatches) << c.type;
    }
    // The first frame's pixels go into IDAT, which has no sequence number, while later ones go
    // into fdAT, which begins with one. The three frames are therefore numbered fcTL 0, fcTL 1,
    // fdAT 2, fcTL 3, fdAT 4.
    EXPECT_EQ(types, (std::vector<std::string> { "IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "fcTL", "fdAT", "IEND" }));
    EXPECT_EQ(pngtest::readU32(chunks[1].data, 0), 3u); // frames
    EXPECT_EQ(pngtest::readU32(chunks[1].data, 4), 2u); // plays

    // fcTL and fdAT share one sequence, starting at 0 without gaps.
    std::vector<std::uint32_t> sequence;
    for (const auto& c : chunks)
        if (c.type == "fcTL" || c.type == "fdAT")
            sequence.push_back(pngtest::readU32(c.data, 0));
    EXPECT_EQ(sequence, (std::vector<std::uint32_t> { 0, 1, 2, 3, 4 }));
    // Index 6 is the third fcTL. Its numbers are big-endian, with the width at byte 4 and the
    // two-byte halves of the delay at 20 and 22. The region is the full 4 wide because blue
    // replaces green everywhere.
    const auto& lastControl = chunks[6].data;
    EXPECT_EQ(pngtest::readU32(lastControl, 4), 4u);                 // width
    EXPECT_EQ((lastControl[20] << 8) | lastControl[21], 2);          // delay numerator
    EXPECT_EQ((lastControl[22] << 8) | lastControl[23], 30);         // delay denominator

    // A plain PNG reader shows the first frame.
    auto first = PNGCodec::decode(*file);
    ASSERT_TRUE(first.hasValue()) << first.error().description;
    EXPECT_EQ(first->pixelWidth(), 4);
    EXPECT_EQ(first->pixelAt(3, 2), (PixelRGBA8 { 255, 0, 0, 255 }));
}

TEST(APNGWriter, RefusesWrongSizesAndEmptyAnimations)
{
    EXPECT_FALSE(APNGWriter::make(0, 3));
    EXPECT_FALSE(APNGWriter::make(20000, 3));
    auto writer = APNGWriter::make(4, 3);
    EXPECT_FALSE(writer->finish().hasValue());
    EXPECT_FALSE(writer->addFrame(solid(3, 3, 0, 0, 0), 1, 30).hasValue());
    EXPECT_EQ(writer->frameCount(), 0u);
}

// A run of frames of the kinds an effect draws: a full first picture, a
// small part moving, translucent edges, an unchanged frame, a change in one
// corner pixel only, and a full clear.
std::vector<std::unique_ptr<BitmapContext>> sampleFrames(int w, int h)
{
    std::vector<std::unique_ptr<BitmapContext>> frames;
    auto next = [&](auto draw) {
        auto frame = BitmapContext::make(w, h);
        // A frame starts as a copy of the one before, so a step below draws only its change. The
        // first has nothing to copy.
        if (!frames.empty())
            frame->drawBitmap(*frames.back(), frame->bounds());
        draw(*frame);
        frames.push_back(std::move(frame));
    };
    next([&](BitmapContext& c) {
        c.setFillColor(Color::rgb(0.05, 0.1, 0.3));
        c.fillRect(c.bounds());
        c.setFillColor(Color::rgb(0.9, 0.6, 0.2, 0.7));
        c.fillEllipse({ 3, 4, 20, 12 });
    });
    for (int i = 0; i < 3; ++i)
        next([&](BitmapContext& c) {
            c.setFillColor(Color::rgb(0.2, 1, 0.4, 0.5));
            // The spot is 5.5 wide and moves 4 to the right each time. On a canvas 16 wide the
            // third one starts at x 18, outside it, so there that frame repeats the one before.
            c.fillEllipse({ 10.0 + 4 * i, 6.5, 5.5, 5.5 });
        });
    next([](BitmapContext&) { });
    next([&](BitmapContext& c) {
        c.setFillColor(Color::rgb(1, 1, 1));
        c.fillRect({ double(w - 1), 0, 1, 1 }); // the bottom-right pixel
    });
    next([&](BitmapContext& c) {
        // A fully clear colour laid over the picture in the usual way would change nothing; copy
        // puts the transparent pixels in place of the old ones.
        c.setCompositingOperation(CompositingOperation::copy);
        c.setFillColor(Color::rgb(0, 0, 0, 0));
        c.fillRect(c.bounds());
    });
    return frames;
}

TEST(APNGWriter, DecodedPicturesAreTheFramesAndLaterFramesCoverOnlyWhatChanged)
{
    constexpr int w = 40, h = 24;
    const auto frames = sampleFrames(w, h);
    auto writer = APNGWriter::make(w, h);
    ASSERT_TRUE(writer);
    for (const auto& frame : frames) {
        auto encoded = writer->encode(*frame);
        ASSERT_TRUE(encoded.hasValue()) << encoded.error().description;
        ASSERT_TRUE(writer->write(*encoded, 1, 30).hasValue());
    }
    auto file = writer->finish();
    ASSERT_TRUE(file.hasValue());
    auto pictures = apngtest::decodeAnimation(*file);
    ASSERT_TRUE(pictures);
    ASSERT_EQ(pictures->size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ((*pictures)[i].rgba, frames[i]->unpremultipliedRGBA()) << "frame " << i;

    auto region = [&](std::size_t i) { const auto& p = (*pictures)[i]; return std::vector<std::uint32_t> { p.x, p.y, p.regionWidth, p.regionHeight }; };
    EXPECT_EQ(region(0), (std::vector<std::uint32_t> { 0, 0, w, h }));
    // A quarter of the 40 × 24 canvas is 240 pixels, and the moving spot's box is only about 6 ×
    // 6.
    for (std::size_t i = 1; i <= 3; ++i)
        EXPECT_LT((*pictures)[i].regionWidth * (*pictures)[i].regionHeight, std::uint32_t(w * h) / 4) << i;
    // APNG has no empty regions, so an unchanged frame still has to store one pixel.
    EXPECT_EQ(region(4), (std::vector<std::uint32_t> { 0, 0, 1, 1 }));          // nothing changed
    // The pixel was drawn at y 0, but drawing counts y upwards and the file counts rows downwards,
    // so it is found in the last row, 23.
    EXPECT_EQ(region(5), (std::vector<std::uint32_t> { w - 1, h - 1, 1, 1 }));  // one corner pixel
    EXPECT_EQ(region(6), (std::vector<std::uint32_t> { 0, 0, w, h }));
    // Opaque changes are drawn over the canvas; the clear to transparent
    // cannot be, so it replaces the region.
    for (std::size_t i = 1; i <= 5; ++i)
        EXPECT_EQ((*pictures)[i].blend, 1) << i;
    EXPECT_EQ((*pictures)[6].blend, 0);

    // Images and bitmaps of the same pixels give the same file.
    auto fromImages = APNGWriter::make(w, h);
    for (const auto& frame : frames)
        ASSERT_TRUE(fromImages->addFrame(frame->makeImage(), 1, 30).hasValue());
    EXPECT_EQ(fromImages->finish().value(), *file);
}

TEST(APNGWriter, StreamsIntoAFileThatAppearsOnlyWhenFinished)
{
    // The process number keeps test runs side by side out of each other's folder, which the count
    // of entries further down depends on.
    const auto folder = std::filesystem::temp_directory_path() / ("hv-apng-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "run.png";
    const auto frames = sampleFrames(16, 12);
    auto inMemory = APNGWriter::make(16, 12);
    {
        auto streamed = APNGWriter::create(path.string(), 16, 12);
        ASSERT_TRUE(streamed.hasValue()) << streamed.error().description;
        for (const auto& frame : frames) {
            ASSERT_TRUE(streamed->write(streamed->encode(*frame).value(), 1, 10).hasValue());
            ASSERT_TRUE(inMemory->write(inMemory->encode(*frame).value(), 1, 10).hasValue());
        }
        EXPECT_FALSE(std::filesystem::exists(path));
        auto finished = streamed->finish();
        ASSERT_TRUE(finished.hasValue()) << finished.error().description;
        // The bytes have gone to the file, so success carries an empty vector here, where the
        // in-memory writer hands back the whole file.
        EXPECT_TRUE(finished->empty());
        EXPECT_FALSE(streamed->finish().hasValue()); // once only
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this line from being read as a function
    // declaration.
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, inMemory->finish().value());

    // A writer that ends unfinished leaves nothing behind.
    {
        auto abandoned = APNGWriter::create((folder / "abandoned.png").string(), 16, 12);
        ASSERT_TRUE(abandoned.hasValue());
        ASSERT_TRUE(abandoned->write(abandoned->encode(*frames[0]).value(), 1, 10).hasValue());
    }
    // The one entry is run.png. The abandoned writer was destroyed at the end of the block above,
    // and neither its picture nor a partial file may remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    // The writer does not create folders: a path inside one that does not exist is refused at
    // creation, before a frame is encoded.
    EXPECT_FALSE(APNGWriter::create((folder / "missing/run.png").string(), 16, 12).hasValue());
    std::filesystem::remove_all(folder);
}

} // namespace

} // namespace APNGWriterTests
