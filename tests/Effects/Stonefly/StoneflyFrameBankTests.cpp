#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Stonefly/StoneflyFrameBank.h"
#include "Stonefly/StoneflyRenderer.h"

#include "tests/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace hv::StoneflyFrameBankTests {
namespace {

using namespace effects::test;

platform::Image decodedFrame(std::size_t bank, std::int64_t number)
{
    const auto bytes = platform::ImageIO::readFileBounded(builtResource("Stonefly", StoneflyRenderer::framePath(bank, number)).string());
    EXPECT_TRUE(bytes);
    auto image = platform::ImageIO::decode(*bytes);
    EXPECT_TRUE(image);
    return std::move(image).value();
}

std::vector<platform::Image> decodedBank(std::size_t bank)
{
    std::vector<platform::Image> frames;
    for (std::int64_t number = 1; number <= StoneflyRenderer::banks[bank].frames; ++number)
        frames.push_back(decodedFrame(bank, number));
    return frames;
}

StoneflyFrameBank bankOf(const std::vector<platform::Image>& frames)
{
    StoneflyFrameBank::Builder builder;
    for (const auto& frame : frames)
        builder.append(frame);
    return std::move(builder).finish();
}

// The bytes an image keeps, whatever their order.
std::vector<std::uint8_t> keptBytes(const platform::Image& image)
{
    const std::size_t length = std::size_t(image.bytesPerRow()) * std::size_t(image.pixelHeight());
    return { image.storedBytes(), image.storedBytes() + length };
}

// An image of native words from `word(x, y)`.
platform::Image wordImage(int width, int height, platform::Size points, const std::function<std::uint32_t(int, int)>& word)
{
    std::vector<std::uint8_t> bytes(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t w = word(x, y);
            std::memcpy(bytes.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4, &w, 4);
        }
    return *platform::Image::make(width, height, std::move(bytes), platform::Image::PixelOrder::native, points);
}

// Opaque grey of level `v`, premultiplied.
std::uint32_t grey(std::uint32_t v)
{
    return 0xFF000000u | (v << 16) | (v << 8) | v;
}

// Frames the small form cannot hold or that test its edges: each must come
// back and draw exactly as it went in.
std::vector<platform::Image> oddFrames()
{
    std::vector<platform::Image> frames;
    // A ring: transparent pixels inside a row's run, rows with nothing.
    frames.push_back(wordImage(20, 16, { 10, 8 }, [](int x, int y) {
        const int dx = x - 10, dy = y - 8, d = dx * dx + dy * dy;
        return d > 9 && d < 40 ? grey(std::uint32_t(40 + 5 * d)) : (d == 9 ? 0x80402010u : 0u);
    }));
    // Nothing but transparent pixels.
    frames.push_back(wordImage(8, 8, { 4, 4 }, [](int, int) { return 0u; }));
    // Another size in the same bank, drawn through the same canvas.
    frames.push_back(wordImage(6, 30, { 3, 15 }, [](int x, int y) { return (x + y) % 3 ? grey(std::uint32_t(7 * y + x)) : 0u; }));
    // A point size no bitmap of its pixels has: kept as decoded.
    frames.push_back(wordImage(7, 5, { 7, 3 }, [](int x, int y) { return grey(std::uint32_t(x * 30 + y)); }));
    // More colours than an index holds: kept as decoded.
    frames.push_back(wordImage(300, 300, { 150, 150 }, [](int x, int y) { return 0xFF000000u | std::uint32_t(y * 300 + x); }));
    // RGBA bytes rather than the drawing system's words: kept as decoded.
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 0);
    for (std::size_t i = 0; i < rgba.size(); i += 8)
        rgba[i] = rgba[i + 3] = 0xFF;
    frames.push_back(*platform::Image::make(4, 4, std::move(rgba), platform::Image::PixelOrder::rgba, { 2, 2 }));
    // After the frames kept whole, one held small again.
    frames.push_back(wordImage(20, 16, { 10, 8 }, [](int x, int y) { return (x * y) % 5 ? grey(std::uint32_t(x + 11 * y)) : 0u; }));
    return frames;
}

TEST(StoneflyFrameBank, GivesBackEveryFrameAsDecoded)
{
    struct Case {
        std::string name;
        std::vector<platform::Image> frames;
    };
    std::vector<Case> cases;
    for (std::size_t bank = 0; bank < StoneflyRenderer::banks.size(); ++bank)
        cases.push_back({ StoneflyRenderer::banks[bank].name, decodedBank(bank) });
    cases.push_back({ "odd frames", oddFrames() });
    for (const Case& c : cases) {
        const StoneflyFrameBank bank = bankOf(c.frames);
        ASSERT_EQ(bank.count(), c.frames.size()) << c.name;
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            const platform::Image image = bank.image(f);
            EXPECT_EQ(image.pixelWidth(), c.frames[f].pixelWidth()) << c.name << " " << f;
            EXPECT_EQ(image.pixelHeight(), c.frames[f].pixelHeight()) << c.name << " " << f;
            EXPECT_EQ(image.pointSize(), c.frames[f].pointSize()) << c.name << " " << f;
            EXPECT_EQ(bank.pointSize(f), c.frames[f].pointSize()) << c.name << " " << f;
            EXPECT_EQ(image.pixelOrder(), c.frames[f].pixelOrder()) << c.name << " " << f;
            EXPECT_EQ(keptBytes(image), keptBytes(c.frames[f])) << c.name << " " << f;
        }
    }
}

// Frames drawn one after another through one canvas, as a renderer draws
// them, paint exactly what their decoded images paint, at sprite scales,
// between pixels and partly outside; nothing of a frame laid before shows.
TEST(StoneflyFrameBank, DrawsWhatTheDecodedFramesDraw)
{
    struct Draw {
        std::size_t frame;
        platform::Rect dest;
    };
    struct Case {
        std::string name;
        std::vector<platform::Image> frames;
        std::vector<Draw> draws;
    };
    const std::vector<Case> cases {
        { "huge rocks", decodedBank(0),
            { { 0, { 10.3, 20.7, 155.52, 155.52 } }, { 35, { 150.25, -30.5, 155.52, 155.52 } }, { 35, { 40, 60, 72, 72 } }, { 1, { 200.9, 90.1, 60, 60 } },
                { 17, { -50.4, 100.6, 155.52, 155.52 } } } },
        { "tiny rocks", decodedBank(2),
            { { 3, { 5.5, 5.5, 51.84, 51.84 } }, { 4, { 30.2, 40.8, 51.84, 51.84 } }, { 3, { 250.1, 10.9, 20, 20 } } } },
        { "saucers", decodedBank(3), { { 8, { 100.4, 100.4, 120.96, 60.48 } }, { 0, { 101.4, 99.7, 120.96, 60.48 } } } },
        { "odd frames", oddFrames(),
            { { 0, { 3.3, 4.4, 21.6, 17.28 } }, { 2, { 50.5, 10, 6.48, 32.4 } }, { 1, { 0, 0, 10, 10 } }, { 3, { 70.7, 70.2, 15.12, 6.48 } },
                { 6, { 3.3, 4.4, 21.6, 17.28 } }, { 4, { 100, 30, 162, 162 } }, { 5, { 20, 120, 4.32, 4.32 } }, { 0, { 290, 190, 21.6, 17.28 } } } },
    };
    for (const Case& c : cases) {
        const StoneflyFrameBank bank = bankOf(c.frames);
        StoneflyFrameBank::Canvas canvas;
        for (std::size_t upTo = 1; upTo <= c.draws.size(); ++upTo) {
            const auto held = drawnPixels(
                [&](platform::GraphicsContext& context, platform::Rect) {
                    for (std::size_t i = 0; i < upTo; ++i)
                        bank.draw(context, c.draws[i].frame, c.draws[i].dest, canvas);
                },
                { 300, 200 });
            const auto decoded = drawnPixels(
                [&](platform::GraphicsContext& context, platform::Rect) {
                    for (std::size_t i = 0; i < upTo; ++i)
                        context.drawImage(c.frames[c.draws[i].frame], c.draws[i].dest);
                },
                { 300, 200 });
            EXPECT_EQ(held, decoded) << c.name << ", draws: " << upTo;
        }
    }
}

} // namespace
} // namespace hv::StoneflyFrameBankTests
