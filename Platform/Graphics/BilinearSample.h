#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// The bilinear sample of four premultiplied 0xAARRGGBB words (top-left,
// top-right, bottom-left, bottom-right) at `distx`, `disty` 128ths of a pixel
// past the top-left one, each byte rounded down as the drawing system rounds
// it for a turned image.

// One word at a time: the weights doubled to 256ths, alpha and blue in one
// 64-bit word, red and green in another.
inline std::uint32_t bilinearSampleWords(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, int distx, int disty)
{
    distx <<= 1;
    disty <<= 1;
    const std::uint64_t xy = std::uint64_t(distx) * std::uint64_t(disty);
    const std::uint64_t xiy = std::uint64_t(distx) * std::uint64_t(256 - disty);
    const std::uint64_t ixy = std::uint64_t(256 - distx) * std::uint64_t(disty);
    const std::uint64_t ixiy = std::uint64_t(256 - distx) * std::uint64_t(256 - disty);

    std::uint64_t f = (tl & 0xff0000ffull) * ixiy + (tr & 0xff0000ffull) * xiy + (bl & 0xff0000ffull) * ixy + (br & 0xff0000ffull) * xy;
    std::uint64_t r = f & 0x0000ff0000ff0000ull;

    auto spread = [](std::uint64_t p) { return ((p << 16) & 0x000000ff00000000ull) | (p & 0x0000ff00ull); };
    f = spread(tl) * ixiy + spread(tr) * xiy + spread(bl) * ixy + spread(br) * xy;
    r |= ((f >> 16) & 0x000000ff00000000ull) | (f & 0xff000000ull);
    return static_cast<std::uint32_t>(r >> 16);
}

#if defined(__SSE2__)
// The same bytes with the four channels side by side: each byte is
// (tl·(128−x)(128−y) + tr·x(128−y) + bl·(128−x)y + br·xy) / 16384 rounded
// down, the sum above divided by four, so no rounding differs. Pairs of
// neighbours are multiplied and added in one step.
inline std::uint32_t bilinearSampleWordsSse2(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, int distx, int disty)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i upper = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(tl)), _mm_cvtsi32_si128(int(tr))), zero);
    const __m128i lower = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(bl)), _mm_cvtsi32_si128(int(br))), zero);
    const int ix = 128 - distx, iy = 128 - disty;
    const __m128i upperWeights = _mm_set1_epi32((ix * iy) | ((distx * iy) << 16));
    const __m128i lowerWeights = _mm_set1_epi32((ix * disty) | ((distx * disty) << 16));
    const __m128i sum = _mm_add_epi32(_mm_madd_epi16(upper, upperWeights), _mm_madd_epi16(lower, lowerWeights));
    const __m128i bytes = _mm_srli_epi32(sum, 14);
    const __m128i words = _mm_packs_epi32(bytes, bytes);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}
#endif

// The quickest of the two this build has.
inline std::uint32_t bilinearSample(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, int distx, int disty)
{
#if defined(__SSE2__)
    return bilinearSampleWordsSse2(tl, tr, bl, br, distx, disty);
#else
    return bilinearSampleWords(tl, tr, bl, br, distx, disty);
#endif
}

} // namespace platform
