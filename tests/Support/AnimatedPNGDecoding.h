/*
 * Decodes in two passes. The first walks the chunks, takes the canvas size from IHDR and opens a
 * frame at each fcTL, which then collects the image data following it. The second inflates the
 * frames in file order and composites them on one canvas carried from frame to frame, so each
 * picture depends on those before it. A frame that fails to decode makes the whole result empty
 * rather than a shorter list.
 */
#pragma once

// A small animated-PNG decoder for tests, written from the format and
// independent of the writer it checks: every frame's data is inflated with
// zlib, unfiltered (all five filter types), and put on the canvas by its
// fcTL region, dispose and blend operations. Only 8-bit RGBA without
// interlacing is read, the only kind the collection writes.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace apngtest {

// One composited step of the animation: width, height and rgba describe the full canvas, while the
// region fields say which part the frame itself supplied.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba; // straight, top row first
    double delay = 0;               // seconds
    // The frame's own region on the canvas.
    std::uint32_t x = 0, y = 0, regionWidth = 0, regionHeight = 0;
    std::uint8_t blend = 0; // 0 source, 1 over
};

inline std::uint32_t be32(const std::uint8_t* p) { return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3]; }
inline std::uint16_t be16(const std::uint8_t* p) { return std::uint16_t((p[0] << 8) | p[1]); }

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c, ties going to
// a, then b. For a = 10, b = 20, c = 15 the estimate is 15, so c wins.
inline std::uint8_t paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return std::uint8_t(a);
    return std::uint8_t(pb <= pc ? b : c);
}

// Straight RGBA rows of one frame's zlib data; empty when it does not decode.
inline std::optional<std::vector<std::uint8_t>> inflateRows(const std::vector<std::uint8_t>& data, std::uint32_t width, std::uint32_t height)
{
    const std::size_t stride = std::size_t(width) * 4;
    // Each row carries one filter byte before its pixels: a 2 by 3 frame has a stride of 8 and
    // inflates to 27 bytes.
    std::vector<std::uint8_t> raw((stride + 1) * height);
    uLongf size = uLongf(raw.size());
    // uncompress fails when the data would overrun the buffer; the size comparison catches data
    // that ends early.
    if (uncompress(raw.data(), &size, data.data(), uLong(data.size())) != Z_OK || size != raw.size())
        return std::nullopt;
    std::vector<std::uint8_t> out(stride * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        const std::uint8_t* in = &raw[y * (stride + 1) + 1];
        std::uint8_t* row = &out[y * stride];
        const std::uint8_t* above = y ? &out[(y - 1) * stride] : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            // Neighbours come from rows already reconstructed in out, not from the filtered input,
            // and count as 0 beyond the left or top edge. Left means the same channel one pixel
            // back, hence 4 bytes.
            const int a = i >= 4 ? row[i - 4] : 0;
            const int b = above ? above[i] : 0;
            const int c = above && i >= 4 ? above[i - 4] : 0;
            int predicted = 0;
            switch (filter) {
            case 0: predicted = 0; break;
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            // The sum is formed in int, so 200 and 100 average to 150 instead of wrapping first.
            case 3: predicted = (a + b) / 2; break;
            case 4: predicted = paeth(a, b, c); break;
            default: return std::nullopt;
            }
            // Filtering works modulo 256: 250 plus a prediction of 10 gives 4.
            row[i] = std::uint8_t(in[i] + predicted);
        }
    }
    return out;
}

// Every frame as the whole canvas a viewer shows while it is up; nothing when
// the file cannot be read that way.
inline std::optional<std::vector<Picture>> decodeAnimation(const std::vector<std::uint8_t>& file)
{
    static const std::uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin()))
        return std::nullopt;
    std::uint32_t width = 0, height = 0;
    struct Control {
        std::uint32_t x, y, w, h;
        double delay;
        std::uint8_t dispose, blend;
    };
    std::vector<std::pair<Control, std::vector<std::uint8_t>>> frames;
    std::size_t at = 8;
    // The 12 bytes are the length, type and checksum around a chunk's data. Having them here keeps
    // the subtraction in the length check below from going under zero.
    while (at + 12 <= file.size()) {
        const std::uint32_t length = be32(&file[at]);
        if (length > file.size() - at - 12)
            return std::nullopt;
        const std::string type(file.begin() + long(at) + 4, file.begin() + long(at) + 8);
        const std::uint8_t* d = &file[at + 8];
        if (type == "IHDR") {
            // Bit depth 8, colour type 6 (RGBA) and no interlacing; the row arithmetic relies on
            // all three.
            if (length != 13 || d[8] != 8 || d[9] != 6 || d[12] != 0)
                return std::nullopt;
            width = be32(d);
            height = be32(d + 4);
        } else if (type == "fcTL" && length == 26) {
            // The format reads a zero denominator as 100, so a numerator of 5 then means 0.05
            // seconds.
            const double denominator = be16(d + 22) ? be16(d + 22) : 100;
            frames.push_back({ { be32(d + 12), be32(d + 16), be32(d + 4), be32(d + 8), be16(d + 20) / denominator, d[24], d[25] }, {} });
        } else if ((type == "IDAT" || type == "fdAT") && !frames.empty()) {
            // fdAT data starts with a 4-byte sequence number that is not part of the zlib stream.
            const std::size_t skip = type == "fdAT" ? 4 : 0;
            frames.back().second.insert(frames.back().second.end(), d + skip, d + length);
        }
        at += 12 + length;
    }
    std::vector<Picture> pictures;
    std::vector<std::uint8_t> canvas(std::size_t(width) * height * 4, 0);
    for (const auto& [control, data] : frames) {
        if (control.w == 0 || control.h == 0 || control.x + control.w > width || control.y + control.h > height)
            return std::nullopt;
        auto rows = inflateRows(data, control.w, control.h);
        if (!rows)
            return std::nullopt;
        // Taken before drawing, because dispose 2 must bring back the canvas as it was without
        // this frame.
        const std::vector<std::uint8_t> before = canvas;
        for (std::uint32_t y = 0; y < control.h; ++y)
            for (std::uint32_t x = 0; x < control.w; ++x) {
                const std::uint8_t* s = &(*rows)[(std::size_t(y) * control.w + x) * 4];
                std::uint8_t* t = &canvas[((std::size_t(control.y) + y) * width + control.x + x) * 4];
                // Source blending replaces all four channels, even with transparent pixels; an
                // opaque pixel gives the same result under either blend.
                if (control.blend == 0 || s[3] == 255) {
                    std::copy(s, s + 4, t);
                } else if (s[3] != 0) { // over, in straight colour
                    // Colours are weighted by alpha and divided by the combined alpha, which is
                    // above zero here. Red 200 at alpha 128 over an opaque 100 gives about 150.2,
                    // stored as 150.
                    const double sa = s[3] / 255.0, ta = t[3] / 255.0, oa = sa + ta * (1 - sa);
                    for (int c = 0; c < 3; ++c)
                        t[c] = std::uint8_t((s[c] * sa + t[c] * ta * (1 - sa)) / oa + 0.5);
                    t[3] = std::uint8_t(oa * 255 + 0.5);
                }
            }
        // Recorded before disposal, which only affects what the next frame is drawn on.
        pictures.push_back({ width, height, canvas, control.delay, control.x, control.y, control.w, control.h, control.blend });
        // 1 clears the frame's region to transparent black, 2 restores the earlier canvas, and
        // other values leave the drawing in place.
        if (control.dispose == 1) {
            for (std::uint32_t y = 0; y < control.h; ++y)
                std::fill_n(&canvas[((std::size_t(control.y) + y) * width + control.x) * 4], std::size_t(control.w) * 4, 0);
        } else if (control.dispose == 2) {
            canvas = before;
        }
    }
    return pictures;
}

} // namespace apngtest
