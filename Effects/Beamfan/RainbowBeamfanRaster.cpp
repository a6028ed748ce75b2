#include "Beamfan/RainbowBeamfanRaster.h"

#include "Beamfan/RainbowBeamfanMetal.h"
#include "Beamfan/RainbowBeamfanPalette.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace hv {

namespace {

constexpr std::uint32_t opaqueBlack = 0xFF000000u;

// The strongest alpha (of 255) of a wedge painted without antialiasing.
// Every glow of a trail is this faint (a trail's samples weigh at most
// 0.16 of the head and a glow takes 0.17 of that, at the strongest glow 7
// of 255), and its edge pixels would take a few levels of each; computing
// those is most of what their rows cost. The head's glows and all but the
// oldest of the trails' cores keep their antialiasing.
constexpr std::uint32_t faintest = 7;
// Rows of such a wedge narrower than this (pixels) are laid by their width
// at the middle, not by the pixel centres they hold: near the tips, where
// a trail's wedges meet, those steps would add up.
constexpr double narrowestFaintRow = 3;

// A colour as cairo hands a solid source to pixman: each component times
// alpha rounded to 16 bits, of which the high 8 are used.
std::uint32_t premultiplied(const platform::Color& colour, double alpha)
{
    const double a = std::clamp(alpha, 0.0, 1.0);
    auto eight = [](double value) {
        const auto sixteen = static_cast<std::uint32_t>(std::clamp(value, 0.0, 1.0) * 65535.0 + 0.5);
        return sixteen >> 8;
    };
    return eight(a) << 24 | eight(colour.red() * a) << 16 | eight(colour.green() * a) << 8 | eight(colour.blue() * a);
}

// Each 8-bit channel of x times a / 255, rounded, as pixman computes it.
[[gnu::always_inline]] inline std::uint32_t scaled(std::uint32_t x, std::uint32_t a)
{
    std::uint32_t even = (x & 0x00FF00FFu) * a + 0x00800080u;
    even = ((even + ((even >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t odd = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
    odd = ((odd + ((odd >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return even | odd << 8;
}

// `source` over one pixel at a level of 255ths (0 leaves it as it is, 255
// lays the whole source), as overFour() lays each of its four.
[[gnu::always_inline]] inline void overAt(std::uint32_t& pixel, std::uint32_t level, std::uint32_t source)
{
    const std::uint32_t laid = level == 255 ? source : scaled(source, level);
    pixel = laid + scaled(pixel, 255 - (laid >> 24));
}

#if defined(__SSE2__)
// Each 16-bit lane of (t + 128) / 255 rounded as scaled() rounds it
// (t at most 255 × 255): (u + (u >> 8)) >> 8 is (u × 257) >> 16.
[[gnu::always_inline]] inline __m128i divided255(__m128i t)
{
    return _mm_mulhi_epu16(_mm_add_epi16(t, _mm_set1_epi16(0x80)), _mm_set1_epi16(257));
}
#endif

// `source` over `count` pixels, four at a time where SSE2 is there, with
// the same rounding.
[[gnu::always_inline]] inline void overRun(std::uint32_t* pixels, int count, std::uint32_t source)
{
    const std::uint32_t keep = 255 - (source >> 24);
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep16 = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i sources = _mm_set1_epi32(static_cast<int>(source));
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        const __m128i kept = _mm_packus_epi16(
            divided255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep16)), divided255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_add_epi8(kept, sources));
    }
#endif
    for (; i < count; ++i)
        pixels[i] = source + scaled(pixels[i], keep);
}

// divided255() on sixteen lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i divided255Wide(__m256i t)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(t, _mm256_set1_epi16(0x80)), _mm256_set1_epi16(257));
}

// `source` over eight pixels, as overRun() lays it.
__attribute__((target("avx2"), always_inline)) inline __m256i overEight(__m256i pixels, __m256i keep16, __m256i sources)
{
    const __m256i zero = _mm256_setzero_si256();
    // Each 128-bit half goes through the steps of overRun(): the same pixels.
    const __m256i kept = _mm256_packus_epi16(divided255Wide(_mm256_mullo_epi16(_mm256_unpacklo_epi8(pixels, zero), keep16)),
        divided255Wide(_mm256_mullo_epi16(_mm256_unpackhi_epi8(pixels, zero), keep16)));
    return _mm256_add_epi8(kept, sources);
}

// overRun() eight pixels at a time with the wider registers. `room` is how
// many pixels of ours the row has from `pixels` on (at least `count`): a
// last few within eight of them are laid in one go, the pixels past the
// run written back as they were.
__attribute__((target("avx2"), always_inline)) inline void overRunWide(std::uint32_t* pixels, int count, std::uint32_t source, int room)
{
    const __m256i keep16 = _mm256_set1_epi16(static_cast<short>(255 - (source >> 24)));
    const __m256i sources = _mm256_set1_epi32(static_cast<int>(source));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* at = reinterpret_cast<__m256i*>(pixels + i);
        _mm256_storeu_si256(at, overEight(_mm256_loadu_si256(at), keep16, sources));
    }
    if (i == count)
        return;
    if (room - i < 8) {
        overRun(pixels + i, count - i, source);
        return;
    }
    auto* at = reinterpret_cast<__m256i*>(pixels + i);
    const __m256i laid = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i d = _mm256_loadu_si256(at);
    _mm256_storeu_si256(at, _mm256_blendv_epi8(d, overEight(d, keep16, sources), laid));
}

// `source` over four pixels, each at its own level of 255ths (byte i of
// `levels` for pixel i: 0 leaves it as it is), with the same rounding.
[[gnu::always_inline]] inline void overFour(std::uint32_t* pixels, std::uint32_t levels, std::uint32_t source)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i source16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(source)), zero);
    // The four levels, one a 32-bit lane.
    const __m128i pairs = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(levels)), zero), zero);
    // Two pixels in 16-bit lanes: the source at their levels, then over them.
    auto over = [&](__m128i d, __m128i level) {
        const __m128i laid = divided255(_mm_mullo_epi16(source16, level));
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(laid, 0xFF), 0xFF);
        return _mm_add_epi16(laid, divided255(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(0xFF), alpha))));
    };
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    // Each level spread over its pixel's four lanes.
    const __m128i low = _mm_unpacklo_epi32(pairs, pairs);
    const __m128i high = _mm_unpackhi_epi32(pairs, pairs);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels),
        _mm_packus_epi16(over(_mm_unpacklo_epi8(d, zero), _mm_or_si128(low, _mm_slli_epi32(low, 16))),
            over(_mm_unpackhi_epi8(d, zero), _mm_or_si128(high, _mm_slli_epi32(high, 16)))));
#else
    for (int i = 0; i < 4; ++i)
        overAt(pixels[i], (levels >> (8 * i)) & 0xFF, source);
#endif
}

// The 255ths of a pixel covered, from its signed area.
[[gnu::always_inline]] inline std::uint32_t coverageLevel(float coverage)
{
    return static_cast<std::uint32_t>(std::min(1.0f, std::fabs(coverage)) * 255 + 0.5f);
}

// A context this layer can draw into: a bitmap drawing source-over at full alpha.
bool takesPixels(const platform::GraphicsContext& context)
{
    return dynamic_cast<const platform::BitmapContext*>(&context) && context.alpha() == 1
        && context.compositingOperation() == platform::CompositingOperation::sourceOver;
}

// Four rows' crossings of an edge, lane k for row k: the changes column
// by column, the first columns and the number of columns changed, and (bit
// k) whether the row's crossing stays within the pixels and changes four
// columns at most.
struct CrossingLanes {
    // (A std::array of vectors would drop their types' attributes.)
    __m128 change[4];
    __m128i first;
    __m128i count;
    int withinFour = 0;
};

// The raster's steepCrossing() of an edge for rows row…row+3 at once: bit
// k of the answer tells whether row + k has one (crossingOf() then takes
// it from the lanes). Lane by lane the same operations in the
// same order as there and in shortCrossing(), so the same values. The
// lanes also hold crossings of four columns, as rampOf() works them out.
template<typename Edge>
__attribute__((target("avx2"), always_inline)) inline int crossFour(const Edge& edge, int row, int width, CrossingLanes& lanes)
{
    const __m256d one = _mm256_set1_pd(1);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d from = _mm256_add_pd(_mm256_set1_pd(row), _mm256_set_pd(3, 2, 1, 0));
    const __m256d to = _mm256_add_pd(from, one);
    const __m256d top = _mm256_set1_pd(edge.top);
    const __m256d x = _mm256_set1_pd(edge.x);
    const __m256d slope = _mm256_set1_pd(edge.slope);
    const __m256d x0 = _mm256_add_pd(x, _mm256_mul_pd(_mm256_sub_pd(from, top), slope));
    const __m256d x1 = _mm256_add_pd(x, _mm256_mul_pd(_mm256_sub_pd(to, top), slope));
    const __m256d zero = _mm256_setzero_pd();
    const __m256d right = _mm256_set1_pd(width);
    const __m256d within = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(x0, zero, _CMP_GE_OQ), _mm256_cmp_pd(x0, right, _CMP_LE_OQ)),
        _mm256_and_pd(_mm256_cmp_pd(x1, zero, _CMP_GE_OQ), _mm256_cmp_pd(x1, right, _CMP_LE_OQ)));
    const __m256d low = _mm256_min_pd(x0, x1);
    const __m256d high = _mm256_max_pd(x0, x1);
    const __m256d lowFloor = _mm256_floor_pd(low);
    const __m256d highCeil = _mm256_ceil_pd(high);
    const __m256d fits = _mm256_and_pd(within, _mm256_cmp_pd(highCeil, _mm256_add_pd(lowFloor, _mm256_set1_pd(2)), _CMP_LE_OQ));
    const __m256d single = _mm256_cmp_pd(highCeil, _mm256_add_pd(lowFloor, one), _CMP_LE_OQ);
    const __m256d middle = _mm256_sub_pd(_mm256_mul_pd(half, _mm256_add_pd(low, high)), lowFloor);
    const __m256d s = _mm256_div_pd(one, _mm256_max_pd(_mm256_sub_pd(high, low), _mm256_set1_pd(1e-300)));
    const __m256d lowRest = _mm256_sub_pd(one, _mm256_sub_pd(low, lowFloor));
    const __m256d a0 = _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(half, s), lowRest), lowRest);
    const __m256d highFraction = _mm256_add_pd(_mm256_sub_pd(high, highCeil), one);
    const __m256d am = _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(half, s), highFraction), highFraction);
    const __m256d rise = _mm256_mul_pd(_mm256_sub_pd(to, from), _mm256_set1_pd(edge.direction));
    // Across four columns: even steps from the second, none of them whole
    // (rampOf()'s a2 is a1 then).
    const __m256d four = _mm256_cmp_pd(highCeil, _mm256_add_pd(lowFloor, _mm256_set1_pd(3)), _CMP_EQ_OQ);
    const __m256d a1 = _mm256_mul_pd(s, _mm256_sub_pd(_mm256_set1_pd(1.5), _mm256_sub_pd(low, lowFloor)));
    lanes.change[0] = _mm256_cvtpd_ps(_mm256_mul_pd(rise, _mm256_blendv_pd(a0, _mm256_sub_pd(one, middle), single)));
    lanes.change[1] = _mm256_cvtpd_ps(_mm256_mul_pd(rise,
        _mm256_blendv_pd(_mm256_blendv_pd(_mm256_sub_pd(_mm256_sub_pd(one, a0), am), middle, single), _mm256_sub_pd(a1, a0), four)));
    lanes.change[2] = _mm256_cvtpd_ps(_mm256_blendv_pd(
        _mm256_blendv_pd(_mm256_mul_pd(rise, am), zero, single), _mm256_mul_pd(rise, _mm256_sub_pd(_mm256_sub_pd(one, a1), am)), four));
    lanes.change[3] = _mm256_cvtpd_ps(_mm256_blendv_pd(zero, _mm256_mul_pd(rise, am), four));
    lanes.first = _mm256_cvttpd_epi32(lowFloor);
    const int singles = _mm256_movemask_pd(single);
    const __m128i bits = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i singleLanes = _mm_and_si128(_mm_srlv_epi32(_mm_set1_epi32(singles), bits), _mm_set1_epi32(1));
    const __m128i fourLanes = _mm_and_si128(_mm_srlv_epi32(_mm_set1_epi32(_mm256_movemask_pd(four)), bits), _mm_set1_epi32(1));
    lanes.count = _mm_add_epi32(_mm_sub_epi32(_mm_set1_epi32(3), singleLanes), fourLanes);
    lanes.withinFour = _mm256_movemask_pd(_mm256_or_pd(fits, _mm256_and_pd(within, four)));
    return _mm256_movemask_pd(fits);
}

// Row k's crossing from crossFour()'s lanes where its answer has bit k: the
// row's steepCrossing(). Taken out only for the few rows that need it whole.
template<typename Crossing>
__attribute__((target("avx2"), always_inline)) inline void crossingOf(const CrossingLanes& lanes, std::size_t k, Crossing& crossing)
{
    alignas(16) std::array<std::array<float, 4>, 3> changes;
    for (std::size_t i = 0; i < 3; ++i)
        _mm_store_ps(changes[i].data(), lanes.change[i]);
    alignas(16) std::array<int, 4> firsts;
    alignas(16) std::array<int, 4> counts;
    _mm_store_si128(reinterpret_cast<__m128i*>(firsts.data()), lanes.first);
    _mm_store_si128(reinterpret_cast<__m128i*>(counts.data()), lanes.count);
    crossing.first = firsts[k];
    crossing.count = counts[k];
    crossing.change = { changes[0][k], changes[1][k], changes[2][k], 0.0f };
}

// coverageLevel() of four sums.
__attribute__((target("avx2"), always_inline)) inline __m128i coverageLevels(__m128 coverage)
{
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), coverage);
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_min_ps(magnitude, _mm_set1_ps(1.0f)), _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
}

// Four levels, one a lane, as the bytes of each lane from the lowest: the
// levels of four pixels for overFour().
__attribute__((target("avx2"), always_inline)) inline __m128i packedLevels(const __m128i (&levels)[4])
{
    return _mm_or_si128(_mm_or_si128(levels[0], _mm_slli_epi32(levels[1], 8)), _mm_or_si128(_mm_slli_epi32(levels[2], 16), _mm_slli_epi32(levels[3], 24)));
}

// The levels of rows whose two crossings (lanes of two edges), each within
// the pixels and across four columns at most, lie four columns apart or
// more, with four columns to lay from the second: each column's change
// summed left to right as paintPair() and paintShallowPair() sum them, lane
// by lane. Past the second's columns paintPair() lays the sum's last level
// (0 but for a rounding) where `steep` (bit k) says both crossings are its,
// and paintShallowPair() lays nothing. Bit k of the answer tells whether
// row k is such a row.
template<typename LaidRows>
__attribute__((target("avx2"), always_inline)) inline int apartRows(const CrossingLanes& a, const CrossingLanes& b, int width, int steep, LaidRows& rows)
{
    // The first crossing from the left is the one further left, a's where both start together.
    const __m128i ordered = _mm_cmpgt_epi32(_mm_add_epi32(b.first, _mm_set1_epi32(1)), a.first);
    const __m128 orderedLanes = _mm_castsi128_ps(ordered);
    const __m128i left = _mm_blendv_epi8(b.first, a.first, ordered);
    const __m128i right = _mm_blendv_epi8(a.first, b.first, ordered);
    const __m128i apart = _mm_and_si128(
        _mm_cmpgt_epi32(_mm_sub_epi32(right, left), _mm_set1_epi32(3)), _mm_cmpgt_epi32(_mm_set1_epi32(width - 3), right));
    // A crossing of fewer than four columns adds 0 in the others.
    __m128 sum = _mm_setzero_ps();
    __m128i levels[4];
    for (std::size_t i = 0; i < 4; ++i) {
        sum = _mm_add_ps(sum, _mm_blendv_ps(b.change[i], a.change[i], orderedLanes));
        levels[i] = coverageLevels(sum);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.firstLevels.data()), packedLevels(levels));
    const __m128i rightCount = _mm_blendv_epi8(a.count, b.count, ordered);
    const __m128i steepLanes = _mm_cmpgt_epi32(_mm_and_si128(_mm_srlv_epi32(_mm_set1_epi32(steep), _mm_setr_epi32(0, 1, 2, 3)), _mm_set1_epi32(1)), _mm_setzero_si128());
    for (std::size_t i = 0; i < 4; ++i) {
        sum = _mm_add_ps(sum, _mm_blendv_ps(a.change[i], b.change[i], orderedLanes));
        levels[i] = _mm_and_si128(coverageLevels(sum), _mm_or_si128(steepLanes, _mm_cmpgt_epi32(rightCount, _mm_set1_epi32(int(i)))));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.secondLevels.data()), packedLevels(levels));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.first.data()), left);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.second.data()), right);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.last.data()), _mm_sub_epi32(_mm_add_epi32(right, rightCount), _mm_set1_epi32(1)));
    return _mm_movemask_ps(_mm_castsi128_ps(apart)) & a.withinFour & b.withinFour;
}

// The levels of rows whose two crossings (lanes of two edges), each as
// `steep` says (bit k for row k: within the pixels and across three columns
// at most), lie within four columns of each other, with eight columns to
// lay from the first: column c of the eight takes the first's change there
// and the second's change c − (right − left) where it has one, summed left
// to right as paintPair() sums them, lane by lane; the columns past both
// crossings keep level 0. Bit k of the answer tells whether row k is such
// a row.
template<typename LaidRows>
__attribute__((target("avx2"), always_inline)) inline int closeRows(const CrossingLanes& a, const CrossingLanes& b, int width, int steep, LaidRows& rows)
{
    const __m128i ordered = _mm_cmpgt_epi32(_mm_add_epi32(b.first, _mm_set1_epi32(1)), a.first);
    const __m128 orderedLanes = _mm_castsi128_ps(ordered);
    const __m128i left = _mm_blendv_epi8(b.first, a.first, ordered);
    const __m128i offset = _mm_sub_epi32(_mm_blendv_epi8(a.first, b.first, ordered), left);
    const __m128i close = _mm_andnot_si128(_mm_cmpgt_epi32(offset, _mm_set1_epi32(3)), _mm_cmpgt_epi32(_mm_set1_epi32(width - 7), left));
    const int answer = _mm_movemask_ps(_mm_castsi128_ps(close)) & steep;
    if (!answer)
        return 0;
    const __m128i span = _mm_max_epi32(_mm_blendv_epi8(b.count, a.count, ordered), _mm_add_epi32(offset, _mm_blendv_epi8(a.count, b.count, ordered)));
    const __m128 none = _mm_setzero_ps();
    __m128 sum = none;
    __m128i levels[2][4];
    for (int c = 0; c < 8; ++c) {
        __m128 second = none;
        for (int j = 0; j < 3; ++j) {
            if (c - j >= 0 && c - j <= 3) {
                const __m128 change = _mm_blendv_ps(a.change[j], b.change[j], orderedLanes);
                second = _mm_blendv_ps(second, change, _mm_castsi128_ps(_mm_cmpeq_epi32(offset, _mm_set1_epi32(c - j))));
            }
        }
        const __m128 first = c < 3 ? _mm_blendv_ps(b.change[c], a.change[c], orderedLanes) : none;
        sum = _mm_add_ps(sum, _mm_add_ps(first, second));
        levels[c / 4][c % 4] = _mm_and_si128(coverageLevels(sum), _mm_cmpgt_epi32(span, _mm_set1_epi32(c)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.first.data()), left);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.second.data()), _mm_add_epi32(left, _mm_set1_epi32(4)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.last.data()), _mm_sub_epi32(_mm_add_epi32(left, span), _mm_set1_epi32(1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.firstLevels.data()), packedLevels(levels[0]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.secondLevels.data()), packedLevels(levels[1]));
    return answer;
}

// overFour()'s source over pixels at their levels, two pixels a 128-bit
// half, with its steps.
__attribute__((target("avx2"), always_inline)) inline __m256i overLevelsWide(__m256i pixels, __m256i levels, __m256i source)
{
    const __m256i laid = divided255Wide(_mm256_mullo_epi16(source, levels));
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(laid, 0xFF), 0xFF);
    return _mm256_add_epi16(laid, divided255Wide(_mm256_mullo_epi16(pixels, _mm256_sub_epi16(_mm256_set1_epi16(0xFF), alpha))));
}

// overFour() at two places at once (four pixels each, not overlapping), each 128-bit
// half through its steps, so the same pixels.
__attribute__((target("avx2"), always_inline)) inline void overFourTwice(std::uint32_t* first, std::uint32_t firstLevels, std::uint32_t* second,
    std::uint32_t secondLevels, std::uint32_t source)
{
    const __m128i none = _mm_setzero_si128();
    const __m256i zero = _mm256_setzero_si256();
    const __m256i source16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(source)), zero);
    // The levels, one a 32-bit lane, each half's own.
    const __m256i pairs = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(firstLevels)), none), none)),
        _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(secondLevels)), none), none), 1);
    const __m256i low = _mm256_unpacklo_epi32(pairs, pairs);
    const __m256i high = _mm256_unpackhi_epi32(pairs, pairs);
    auto* firstAt = reinterpret_cast<__m128i*>(first);
    auto* secondAt = reinterpret_cast<__m128i*>(second);
    const __m256i d = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(firstAt)), _mm_loadu_si128(secondAt), 1);
    const __m256i laid = _mm256_packus_epi16(overLevelsWide(_mm256_unpacklo_epi8(d, zero), _mm256_or_si256(low, _mm256_slli_epi32(low, 16)), source16),
        overLevelsWide(_mm256_unpackhi_epi8(d, zero), _mm256_or_si256(high, _mm256_slli_epi32(high, 16)), source16));
    _mm_storeu_si128(firstAt, _mm256_castsi256_si128(laid));
    _mm_storeu_si128(secondAt, _mm256_extracti128_si256(laid, 1));
}

} // namespace

RainbowBeamfanRaster::RainbowBeamfanRaster(bool antialiasFaintWedges, Registers registers)
    : m_antialiasFaintWedges(antialiasFaintWedges)
    , m_wide(registers == Registers::widest && __builtin_cpu_supports("avx2"))
{
}

RainbowBeamfanRaster::~RainbowBeamfanRaster() = default;

bool RainbowBeamfanRaster::draw(platform::GraphicsContext& context, platform::Rect in, const std::vector<RainbowBeamfanRay>& rays)
{
    if (!takesPixels(context))
        return false;
    const auto raster = RainbowBeamfanMetal::raster(in, context);
    if (!raster)
        return false;
    auto& bitmap = static_cast<platform::BitmapContext&>(context);
    // Black over the rectangle (a context that holds fills back paints only
    // what the last frame drew), then the rays over it: straight into the
    // context's pixels where it hands them out for the whole rectangle,
    // else into pixels of our own, laid over the black as a bitmap.
    platform::GraphicsStateSaver saved(context);
    context.clipToRect(in);
    context.setFillColor(platform::Color::black());
    context.fillRect(in);
    if (drawDirectly(bitmap, *raster, rays))
        return true;
    if (!begin(raster->width, raster->height))
        return false;
    addTriangles(raster->bounds, rays);
    m_layer->writePremultipliedPixels([&](const platform::BitmapContext::WritablePixels& pixels) {
        m_rows = pixels.rows;
        m_bytesPerRow = pixels.bytesPerRow;
        clearPainted();
        paintTriangles();
        m_rows = nullptr;
    });
    if (m_painted.bottom > m_painted.top) {
        const platform::Rect& b = raster->bounds;
        const double sx = m_width / b.width();
        const double sy = m_height / b.height();
        const platform::Rect painted { b.minX() + m_painted.left / sx, b.maxY() - m_painted.bottom / sy,
            (m_painted.right + 1 - m_painted.left) / sx, (m_painted.bottom - m_painted.top) / sy };
        context.clipToRect(painted);
        context.setInterpolationQuality(platform::InterpolationQuality::none);
        context.drawBitmap(*m_layer, b);
    }
    return true;
}

bool RainbowBeamfanRaster::drawDirectly(platform::BitmapContext& bitmap, const RainbowBeamfanMetal::Raster& raster, const std::vector<RainbowBeamfanRay>& rays)
{
    // Our pixels run right and down from the rectangle's top left corner:
    // so do the context's when it neither mirrors nor turns y up.
    const platform::AffineTransform toDevice = bitmap.userToDeviceTransform();
    if (!(toDevice.a > 0 && toDevice.d < 0))
        return false;
    auto whole = [](double value) { return static_cast<int>(std::lround(std::clamp(value, -1e9, 1e9))); };
    const int left = whole(toDevice.a * raster.bounds.minX() + toDevice.tx);
    const int top = whole(toDevice.d * raster.bounds.maxY() + toDevice.ty);
    const platform::PixelRect device { left, top, left + raster.width, top + raster.height };
    const auto pixels = bitmap.beginDirectDrawing(device);
    if (!pixels)
        return false;
    // A clip or a bitmap edge within the rectangle keeps some of it from us.
    if (!(pixels->bounds == device)) {
        bitmap.endDirectDrawing();
        return false;
    }
    beginRows(raster.width, raster.height);
    // Our own pixels are not needed while the context hands out its own,
    // and the rows noted as painted now tell what this frame painted alone.
    m_layer.reset();
    forgetPainted();
    addTriangles(raster.bounds, rays);
    m_rows = pixels->row(top) + left;
    m_bytesPerRow = pixels->bytesPerRow;
    paintTriangles();
    m_rows = nullptr;
    // Only what the rays reached counts as drawn: the rest of the rectangle
    // keeps the black of the fill, which the context then leaves (and
    // sends) only where the last frame drew.
    m_reached.begin(device);
    for (int y = m_painted.top; y < m_painted.bottom; ++y) {
        const auto [from, to] = m_paintedColumns[std::size_t(y)];
        if (to >= from)
            m_reached.reach(top + y, left + from, left + to + 1);
    }
    bitmap.endDirectDrawing(m_reached.region());
    return true;
}

void RainbowBeamfanRaster::addTriangles(const platform::Rect& bounds, const std::vector<RainbowBeamfanRay>& rays)
{
    // User space to pixels (y down), as the GPU surface maps its vertices.
    const platform::Rect& b = bounds;
    const double sx = m_width / b.width();
    const double sy = m_height / b.height();
    auto toPixels = [&](platform::Point p) { return platform::Point { (p.x - b.minX()) * sx, (b.maxY() - p.y) * sy }; };
    auto wedge = [&](const RainbowBeamfanRay& ray, double multiplier, const platform::Color& colour, double alpha) {
        const std::uint32_t source = premultiplied(colour, alpha);
        // A source without alpha leaves every pixel as it is.
        if (source >> 24 == 0)
            return;
        const std::vector<platform::Point> points = ray.wedge(multiplier);
        if (points.size() == 3)
            addTriangle({ toPixels(points[0]), toPixels(points[1]), toPixels(points[2]) }, source);
    };
    m_triangles.clear();
    for (const RainbowBeamfanRay& ray : rays) {
        const platform::Color colour = platform::Color::fromHSB(RainbowBeamfanPalette::wrap(ray.hue), ray.saturation, ray.brightness, 1);
        if (ray.glow > 0) {
            wedge(ray, 7, colour, ray.glow * ray.alpha * 0.09);
            wedge(ray, 3, colour, ray.glow * ray.alpha * 0.17);
        }
        wedge(ray, 1, colour, ray.alpha);
    }
}

void RainbowBeamfanRaster::release()
{
    m_accumulation = {};
    m_paintedColumns = {};
    m_layer.reset();
    m_width = m_height = 0;
    m_painted = {};
}

bool RainbowBeamfanRaster::begin(int width, int height)
{
    if (width == m_width && height == m_height && m_layer)
        return true;
    beginRows(width, height);
    m_layer = platform::BitmapContext::make(width, height);
    if (!m_layer) {
        release();
        return false;
    }
    // The whole layer counts as painted once, so the first clear makes it black.
    m_painted = { 0, height, 0, width - 1 };
    m_paintedColumns.assign(std::size_t(height), { 0, width - 1 });
    return true;
}

void RainbowBeamfanRaster::beginRows(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    // Pixels of another size: a layer kept for the old size goes too.
    release();
    m_accumulation.assign(std::size_t(width) + 2, 0.0f);
    m_width = width;
    m_height = height;
    m_paintedColumns.assign(std::size_t(height), { width, -1 });
}

void RainbowBeamfanRaster::forgetPainted()
{
    for (int y = m_painted.top; y < m_painted.bottom; ++y)
        m_paintedColumns[std::size_t(y)] = { m_width, -1 };
    m_painted = {};
}

void RainbowBeamfanRaster::clearPainted()
{
    for (int y = m_painted.top; y < m_painted.bottom; ++y) {
        auto& [left, right] = m_paintedColumns[std::size_t(y)];
        if (right >= left)
            std::fill(row(y) + left, row(y) + right + 1, opaqueBlack);
        left = m_width;
        right = -1;
    }
    m_painted = {};
}

void RainbowBeamfanRaster::addTriangle(const std::array<platform::Point, 3>& points, std::uint32_t colour)
{
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const platform::Point& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Entirely beside the pixels: nothing to cover (clamped to the left
    // edge, its edges would cancel).
    if (maxX <= 0 || minX >= m_width)
        return;
    Triangle triangle;
    triangle.colour = colour;
    triangle.faint = !m_antialiasFaintWedges && colour >> 24 <= faintest;
    triangle.top = static_cast<int>(std::max(0.0, std::floor(minY)));
    triangle.bottom = static_cast<int>(std::min(double(m_height), std::ceil(maxY)));
    if (triangle.top >= triangle.bottom)
        return;
    for (std::size_t i = 0; i < 3; ++i) {
        platform::Point a = points[i];
        platform::Point b = points[(i + 1) % 3];
        if (a.y == b.y)
            continue;
        // The edge's winding: its coverage counts up going down, down going up.
        const double direction = b.y > a.y ? 1 : -1;
        if (a.y > b.y)
            std::swap(a, b);
        triangle.edges[triangle.edgeCount++] = { a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), direction };
    }
    // The whole rows two edges cross together, between the corners.
    for (std::uint8_t i = 0; i < triangle.edgeCount; ++i) {
        for (std::uint8_t j = i + 1; j < triangle.edgeCount; ++j) {
            const Edge& e = triangle.edges[i];
            const Edge& f = triangle.edges[j];
            const int from = static_cast<int>(std::clamp(std::ceil(std::max(e.top, f.top)), double(triangle.top), double(triangle.bottom)));
            const int to = static_cast<int>(std::clamp(std::floor(std::min(e.bottom, f.bottom)), double(triangle.top), double(triangle.bottom)));
            if (from < to && triangle.pairCount < triangle.pairs.size())
                triangle.pairs[triangle.pairCount++] = { from, to, i, j };
        }
    }
    m_triangles.push_back(triangle);
}

void RainbowBeamfanRaster::paintTriangles()
{
    if (m_wide)
        paintTrianglesWide();
    else
        paintTrianglesPlain();
}

// Automatic clones per machine (target_clones) do not build under every
// compiler we use, so the fill is inlined into two functions of its own.
__attribute__((target("avx2"))) void RainbowBeamfanRaster::paintTrianglesWide()
{
    paintTrianglesIn<true>();
}

void RainbowBeamfanRaster::paintTrianglesPlain()
{
    paintTrianglesIn<false>();
}

template<bool wide>
__attribute__((always_inline)) inline void RainbowBeamfanRaster::paintTrianglesIn()
{
    // Band by band of rows, each band through every triangle that crosses
    // it in the order they were given, each triangle row by row: every
    // pixel sees the same fills in the same order as triangle by triangle,
    // while what a frame touches stays within a band's pages and one
    // triangle's rows follow one another (the next triangle comes back to
    // a row only once the band is done with it). Bands of a few dozen rows
    // or fewer, which the nearer caches hold, cost more in taking up every
    // crossing triangle again band after band than they save (a full-HD
    // frame took 5% longer at 16 rows): a band is a quarter of a 4K
    // picture's rows.
    constexpr int band = 256;
    const std::size_t count = m_triangles.size();
    m_starts.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_starts[i] = std::uint32_t(i);
    std::stable_sort(m_starts.begin(), m_starts.end(), [&](std::uint32_t a, std::uint32_t b) { return m_triangles[a].top < m_triangles[b].top; });
    m_active.clear();
    std::size_t next = 0;
    int top = 0;
    while (next < count || !m_active.empty()) {
        if (m_active.empty())
            top = std::max(top, m_triangles[m_starts[next]].top);
        const int bottom = top + band;
        const std::size_t before = m_active.size();
        while (next < count && m_triangles[m_starts[next]].top < bottom)
            m_active.push_back(m_starts[next++]);
        if (m_active.size() > before) {
            // Those of the band came in the order of their first rows.
            std::sort(m_active.begin() + std::ptrdiff_t(before), m_active.end());
            std::inplace_merge(m_active.begin(), m_active.begin() + std::ptrdiff_t(before), m_active.end());
        }
        for (const std::uint32_t index : m_active) {
            const Triangle& triangle = m_triangles[index];
            paintTriangleRows<wide>(triangle, std::max(triangle.top, top), std::min(triangle.bottom, bottom));
        }
        notePainted(top, std::min(bottom, m_height));
        std::erase_if(m_active, [&](std::uint32_t index) { return m_triangles[index].bottom <= bottom; });
        top = bottom;
    }
}

template<bool wide>
[[gnu::always_inline]] inline void RainbowBeamfanRaster::paintTriangleRows(const Triangle& triangle, int first, int last)
{
    if (!wide) {
        for (int row = first; row < last; ++row)
            paintRow(row, triangle);
        return;
    }
    int row = first;
    while (row < last) {
        // Rows between the triangle's corners are crossed by two edges:
        // what they bound in four rows is worked out at once.
        const RowPair* pair = nullptr;
        for (std::size_t p = 0; p < triangle.pairCount; ++p) {
            if (row >= triangle.pairs[p].from && row < triangle.pairs[p].to)
                pair = &triangle.pairs[p];
        }
        if (!pair) {
            paintRow(row, triangle);
            ++row;
            continue;
        }
        const int end = std::min(last, pair->to);
        if (triangle.faint)
            paintFaintPairRows(triangle, *pair, row, end);
        else
            paintPairRows(triangle, *pair, row, end);
        row = end;
    }
}

[[gnu::always_inline]] inline void RainbowBeamfanRaster::paintRow(int row, const Triangle& triangle)
{
    // A faint wedge's rows are laid whole but where they narrow toward its
    // tip, which may be at either end.
    Run inside;
    double low = 0;
    double high = 0;
    const FaintRow faint = triangle.faint ? faintRun(row, triangle, inside, low, high) : FaintRow::other;
    if (faint == FaintRow::whole)
        layRun(row, inside);
    else if (faint == FaintRow::narrow)
        layNarrowFaintRow(row, low, high, triangle.colour);
    else if (!paintSteepRow(row, triangle))
        paintGeneralRow(row, triangle);
}

[[gnu::always_inline]] inline void RainbowBeamfanRaster::layRun(int row, const Run& run)
{
    overRun(this->row(row) + run.from, run.count, run.source);
}

__attribute__((target("avx2"))) void RainbowBeamfanRaster::paintFaintPairRows(const Triangle& triangle, const RowPair& pair, int first, int last)
{
    // As faintRun() bounds each row, four rows at a time: the two edges'
    // x at the rows' middles, by the same operations in the same order.
    const Edge& a = triangle.edges[pair.first];
    const Edge& b = triangle.edges[pair.second];
    const __m256d zero = _mm256_setzero_pd();
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d width = _mm256_set1_pd(m_width);
    // Kept aside: the pixels written could be these as far as the compiler knows.
    const std::uint32_t colour = triangle.colour;
    const int pixelWidth = m_width;
    for (int row = first; row < last; row += 4) {
        const __m256d y = _mm256_add_pd(_mm256_set1_pd(row), _mm256_set_pd(3.5, 2.5, 1.5, 0.5));
        const __m256d xa = _mm256_add_pd(_mm256_set1_pd(a.x), _mm256_mul_pd(_mm256_sub_pd(y, _mm256_set1_pd(a.top)), _mm256_set1_pd(a.slope)));
        const __m256d xb = _mm256_add_pd(_mm256_set1_pd(b.x), _mm256_mul_pd(_mm256_sub_pd(y, _mm256_set1_pd(b.top)), _mm256_set1_pd(b.slope)));
        const __m256d low = _mm256_min_pd(xa, xb);
        const __m256d high = _mm256_max_pd(xa, xb);
        const int whole = _mm256_movemask_pd(_mm256_cmp_pd(_mm256_sub_pd(high, low), _mm256_set1_pd(narrowestFaintRow), _CMP_GE_OQ));
        alignas(32) std::array<double, 4> lows;
        alignas(32) std::array<double, 4> highs;
        alignas(16) std::array<int, 4> froms;
        alignas(16) std::array<int, 4> tos;
        _mm_store_si128(reinterpret_cast<__m128i*>(froms.data()),
            _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(_mm256_ceil_pd(_mm256_sub_pd(low, half)), zero), width)));
        _mm_store_si128(reinterpret_cast<__m128i*>(tos.data()),
            _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(_mm256_ceil_pd(_mm256_sub_pd(high, half)), zero), width)));
        const int count = std::min(4, last - row);
        // Rows too narrow to lay whole (toward the tips) are laid by their
        // width at the middle.
        if (~whole & ((1 << count) - 1)) {
            _mm256_store_pd(lows.data(), low);
            _mm256_store_pd(highs.data(), high);
        }
        for (int k = 0; k < count; ++k) {
            const int from = froms[std::size_t(k)];
            const int to = tos[std::size_t(k)];
            if (!(whole >> k & 1)) {
                layNarrowFaintRow(row + k, lows[std::size_t(k)], highs[std::size_t(k)], colour);
            } else if (to > from) {
                overRunWide(this->row(row + k) + from, to - from, colour, pixelWidth - from);
                notePaintedColumns(row + k, from, to - 1);
            }
        }
    }
}

__attribute__((target("avx2"))) void RainbowBeamfanRaster::paintPairRows(const Triangle& triangle, const RowPair& pair, int first, int last)
{
    for (int row = first; row < last; row += 4)
        paintCrossedRows(triangle, pair, row, std::min(4, last - row));
}

__attribute__((target("avx2"), always_inline)) inline void RainbowBeamfanRaster::paintCrossedRows(const Triangle& triangle, const RowPair& pair, int row,
    int count)
{
    CrossingLanes aLanes;
    CrossingLanes bLanes;
    const int fits = crossFour(triangle.edges[pair.first], row, m_width, aLanes) & crossFour(triangle.edges[pair.second], row, m_width, bLanes);
    // The rows of a wedge wider than a few pixels, nearly all: their levels at once.
    LaidRows apart;
    const int together = apartRows(aLanes, bLanes, m_width, fits, apart);
    // A thin wedge's (its crossings close together) likewise.
    LaidRows close;
    const int closeTogether = closeRows(aLanes, bLanes, m_width, fits & ~together, close);
    for (int k = 0; k < count; ++k) {
        Run inside;
        if (together >> k & 1) {
            paintLaid(row + k, triangle, apart, std::size_t(k), inside);
        } else if (closeTogether >> k & 1) {
            paintLaid(row + k, triangle, close, std::size_t(k), inside);
        } else if (fits >> k & 1) {
            Crossing a;
            Crossing b;
            crossingOf(aLanes, std::size_t(k), a);
            crossingOf(bLanes, std::size_t(k), b);
            paintPair(row + k, triangle, a, b, inside);
        } else if (!paintShallowPair(row + k, triangle, triangle.edges[pair.first], triangle.edges[pair.second], inside)) {
            paintGeneralRow(row + k, triangle);
        }
        overRunWide(this->row(row + k) + inside.from, inside.count, inside.source, m_width - inside.from);
    }
}

__attribute__((target("avx2"), always_inline)) inline void RainbowBeamfanRaster::paintLaid(int row, const Triangle& triangle, const LaidRows& rows,
    std::size_t k, Run& between)
{
    std::uint32_t* pixels = this->row(row);
    const int first = rows.first[k];
    const int second = rows.second[k];
    overFourTwice(pixels + first, rows.firstLevels[k], pixels + second, rows.secondLevels[k], triangle.colour);
    const int inside = first + 4;
    if (const std::uint32_t level = rows.firstLevels[k] >> 24; level > 0 && second > inside)
        between = { inside, second - inside, level == 255 ? triangle.colour : scaled(triangle.colour, level) };
    notePaintedColumns(row, first, rows.last[k]);
}

[[gnu::always_inline]] inline RainbowBeamfanRaster::FaintRow RainbowBeamfanRaster::faintRun(int row, const Triangle& triangle, Run& run,
    double& low, double& high)
{
    // The pixels whose centres lie inside, each at the whole colour: the
    // two edges that cross the row's middle bound them.
    const double y = row + 0.5;
    low = std::numeric_limits<double>::infinity();
    high = -low;
    int crossedWhole = 0;
    for (std::size_t e = 0; e < triangle.edgeCount; ++e) {
        const Edge& edge = triangle.edges[e];
        if (!(edge.top <= y && y < edge.bottom))
            continue;
        const double x = edge.x + (y - edge.top) * edge.slope;
        low = std::min(low, x);
        high = std::max(high, x);
        crossedWhole += edge.top <= row && edge.bottom >= row + 1;
    }
    if (!(high - low >= narrowestFaintRow))
        return crossedWhole == 2 ? FaintRow::narrow : FaintRow::other;
    const double width = m_width;
    // A centre x + 0.5 inside: low <= x + 0.5 < high.
    const int from = static_cast<int>(std::clamp(std::ceil(low - 0.5), 0.0, width));
    const int to = static_cast<int>(std::clamp(std::ceil(high - 0.5), 0.0, width));
    if (to > from) {
        run = { from, to - from, triangle.colour };
        notePaintedColumns(row, from, to - 1);
    }
    return FaintRow::whole;
}

[[gnu::always_inline]] inline void RainbowBeamfanRaster::layNarrowFaintRow(int row, double low, double high, std::uint32_t colour)
{
    const double width = m_width;
    const double from = std::clamp(low, 0.0, width);
    const double to = std::clamp(high, 0.0, width);
    if (!(to > from))
        return;
    // At most four columns: the row is narrower than three pixels.
    const int first = static_cast<int>(std::floor(from));
    const int last = std::min(static_cast<int>(std::ceil(to)), m_width) - 1;
    std::uint32_t levels = 0;
    for (int x = first; x <= last; ++x)
        levels |= coverageLevel(float(std::min(to, x + 1.0) - std::max(from, double(x)))) << (8 * (x - first));
    if (levels == 0)
        return;
    std::uint32_t* pixels = this->row(row);
    if (first + 4 <= m_width) {
        overFour(pixels + first, levels, colour);
    } else {
        for (int x = first; x <= last; ++x)
            overAt(pixels[x], levels >> (8 * (x - first)) & 0xFF, colour);
    }
    notePaintedColumns(row, first, last);
}

[[gnu::always_inline]] inline bool RainbowBeamfanRaster::rampOf(const Edge& edge, int row, Ramp& ramp) const
{
    // As addEdge() and addCrossing() add an edge that stays within the
    // pixels, into columns of its own.
    const double from = row;
    const double to = row + 1.0;
    double x0 = edge.x + (from - edge.top) * edge.slope;
    double x1 = edge.x + (to - edge.top) * edge.slope;
    const double rise = (to - from) * edge.direction;
    const double width = m_width;
    if (!(x0 >= 0 && x0 <= width && x1 >= 0 && x1 <= width))
        return false;
    if (x0 > x1)
        std::swap(x0, x1);
    const double x0Floor = std::floor(x0);
    const int first = static_cast<int>(x0Floor);
    const int last = static_cast<int>(std::ceil(x1));
    ramp.first = first;
    if (last <= first + 2) {
        Crossing crossing;
        shortCrossing(x0, x1, rise, crossing);
        ramp.count = crossing.count;
        for (int i = 0; i < crossing.count; ++i)
            ramp.change[std::size_t(i)] = crossing.change[std::size_t(i)];
        return true;
    }
    if (last - first + 1 > int(ramp.change.size()))
        return false;
    const double s = 1 / (x1 - x0);
    const double x0Fraction = x0 - x0Floor;
    const double a0 = 0.5 * s * (1 - x0Fraction) * (1 - x0Fraction);
    const double x1Fraction = x1 - last + 1;
    const double am = 0.5 * s * x1Fraction * x1Fraction;
    const double a1 = s * (1.5 - x0Fraction);
    const double a2 = a1 + (last - first - 3) * s;
    ramp.count = last - first + 1;
    ramp.change[0] = float(rise * a0);
    ramp.change[1] = float(rise * (a1 - a0));
    const float step = float(rise * s);
    for (int i = 2; i < ramp.count - 2; ++i)
        ramp.change[std::size_t(i)] = step;
    ramp.change[std::size_t(ramp.count - 2)] = float(rise * (1 - a2 - am));
    ramp.change[std::size_t(ramp.count - 1)] = float(rise * am);
    return true;
}

[[gnu::always_inline]] inline void RainbowBeamfanRaster::layRamp(std::uint32_t* pixels, const Ramp& ramp, float& sum, std::uint32_t colour) const
{
    // As composite() lays a run of changing coverage.
    const int end = m_width - 1;
    int i = 0;
    for (; i + 4 <= ramp.count && ramp.first + i + 4 <= m_width; i += 4) {
        std::uint32_t levels = 0;
        for (int k = 0; k < 4; ++k)
            levels |= coverageLevel(sum += ramp.change[std::size_t(i + k)]) << (8 * k);
        overFour(pixels + ramp.first + i, levels, colour);
    }
    for (; i < ramp.count; ++i) {
        sum += ramp.change[std::size_t(i)];
        const int x = ramp.first + i;
        if (x > end)
            continue;
        if (const std::uint32_t mask = coverageLevel(sum); mask > 0)
            overAt(pixels[x], mask, colour);
    }
}

[[gnu::always_inline]] inline bool RainbowBeamfanRaster::paintShallowPair(int row, const Triangle& triangle, const Edge& first, const Edge& second, Run& between)
{
    // Each edge's run of changing coverage, laid from the left with what
    // lies between at the coverage the first leaves: what composite()
    // gives when the runs do not share a column.
    std::array<Ramp, 2> ramps;
    if (!rampOf(first, row, ramps[0]) || !rampOf(second, row, ramps[1]))
        return false;
    const bool ordered = ramps[0].first <= ramps[1].first;
    const Ramp& left = ramps[ordered ? 0 : 1];
    const Ramp& right = ramps[ordered ? 1 : 0];
    const int inside = left.first + left.count;
    if (inside > right.first)
        return false;
    std::uint32_t* pixels = this->row(row);
    const int end = m_width - 1;
    float sum = 0;
    layRamp(pixels, left, sum, triangle.colour);
    if (const std::uint32_t level = coverageLevel(sum); level > 0 && inside <= end && right.first > inside)
        between = { inside, std::min(right.first, end + 1) - inside, level == 255 ? triangle.colour : scaled(triangle.colour, level) };
    layRamp(pixels, right, sum, triangle.colour);
    notePaintedColumns(row, left.first, std::min(right.first + right.count - 1, end));
    return true;
}

[[gnu::always_inline]] inline void RainbowBeamfanRaster::paintGeneralRow(int row, const Triangle& triangle)
{
    m_rowLeft = m_width + 2;
    m_rowRight = -1;
    for (std::size_t e = 0; e < triangle.edgeCount; ++e)
        addEdge(row, triangle.edges[e]);
    composite(row, triangle.colour);
}

[[gnu::always_inline]] inline bool RainbowBeamfanRaster::paintSteepRow(int row, const Triangle& triangle)
{
    // The row must lie between the triangle's corners, crossed top to
    // bottom by two of its edges, each within the pixels and across at most
    // three columns of them (the third edge, wholly above or below, adds
    // nothing).
    const double from = row;
    const double to = row + 1.0;
    const double width = m_width;
    std::array<Crossing, 2> crossings;
    std::size_t count = 0;
    for (std::size_t e = 0; e < triangle.edgeCount; ++e) {
        const Edge& edge = triangle.edges[e];
        if (!(edge.top < to && edge.bottom > from))
            continue;
        if (edge.top > from || edge.bottom < to || count == 2)
            return false;
        if (!steepCrossing(edge, from, to, width, crossings[count++]))
            return false;
    }
    if (count != 2)
        return false;
    Run inside;
    paintPair(row, triangle, crossings[0], crossings[1], inside);
    layRun(row, inside);
    return true;
}

[[gnu::always_inline]] inline void RainbowBeamfanRaster::paintPair(int row, const Triangle& triangle, const Crossing& first, const Crossing& second,
    Run& between)
{
    // Which is which by reference: the crossings were just written field
    // by field, and moving them whole would wait on those writes.
    const std::array<const Crossing*, 2> crossings { &first, &second };
    const bool ordered = first.first <= second.first;
    const Crossing& left = *crossings[ordered ? 0 : 1];
    const Crossing& right = *crossings[ordered ? 1 : 0];

    std::uint32_t* pixels = this->row(row);
    const int end = m_width - 1;
    // A level of 0 leaves the pixel as it is, 255 lays the whole colour.
    auto lay = [&](int x, float coverage) {
        if (x <= end)
            overAt(pixels[x], coverageLevel(coverage), triangle.colour);
    };
    // Each column's change is summed first, then the changes left to
    // right, as composite() sums them.
    const int last = std::max(left.first + left.count, right.first + right.count) - 1;
    float sum = 0;
    if (right.first >= left.first + 4 && right.first + 4 <= m_width) {
        // Four pixels from each crossing at once: the first crossing's
        // columns and the inside after them, the second's and the outside.
        std::uint32_t levels = 0;
        for (int i = 0; i < 4; ++i)
            levels |= coverageLevel(sum += left.change[std::size_t(i)]) << (8 * i);
        overFour(pixels + left.first, levels, triangle.colour);
        const int inside = left.first + 4;
        if (const std::uint32_t level = coverageLevel(sum); level > 0 && right.first > inside)
            between = { inside, right.first - inside, level == 255 ? triangle.colour : scaled(triangle.colour, level) };
        levels = 0;
        for (int i = 0; i < 4; ++i)
            levels |= coverageLevel(sum += right.change[std::size_t(i)]) << (8 * i);
        overFour(pixels + right.first, levels, triangle.colour);
    } else if (right.first < left.first + 4 && left.first + 8 <= m_width) {
        // Both crossings within the same eight columns (a thin wedge, or
        // near its tip): each column's change summed, then laid four
        // pixels at a time, those past the last at level 0.
        std::array<float, 8> changes {};
        for (int i = 0; i < left.count; ++i)
            changes[std::size_t(i)] = left.change[std::size_t(i)];
        for (int i = 0; i < right.count; ++i)
            changes[std::size_t(right.first - left.first + i)] += right.change[std::size_t(i)];
        const int span = last - left.first + 1;
        std::array<std::uint32_t, 2> levels {};
        for (int i = 0; i < span; ++i)
            levels[std::size_t(i / 4)] |= coverageLevel(sum += changes[std::size_t(i)]) << (8 * (i % 4));
        overFour(pixels + left.first, levels[0], triangle.colour);
        if (span > 4)
            overFour(pixels + left.first + 4, levels[1], triangle.colour);
    } else if (right.first >= left.first + left.count) {
        for (int i = 0; i < left.count; ++i)
            lay(left.first + i, sum += left.change[std::size_t(i)]);
        const int inside = left.first + left.count;
        if (const std::uint32_t level = coverageLevel(sum); level > 0 && inside <= end && right.first > inside)
            between = { inside, std::min(right.first, end + 1) - inside, level == 255 ? triangle.colour : scaled(triangle.colour, level) };
        for (int i = 0; i < right.count; ++i)
            lay(right.first + i, sum += right.change[std::size_t(i)]);
    } else {
        std::array<float, 6> changes {};
        for (int i = 0; i < left.count; ++i)
            changes[std::size_t(i)] = left.change[std::size_t(i)];
        for (int i = 0; i < right.count; ++i)
            changes[std::size_t(right.first - left.first + i)] += right.change[std::size_t(i)];
        for (int x = left.first; x <= last; ++x)
            lay(x, sum += changes[std::size_t(x - left.first)]);
    }
    notePaintedColumns(row, left.first, std::min(last, end));
}

[[gnu::always_inline]] inline bool RainbowBeamfanRaster::steepCrossing(const Edge& edge, double from, double to, double width, Crossing& crossing)
{
    // As addEdge() places an edge that stays within the pixels.
    const double x0 = edge.x + (from - edge.top) * edge.slope;
    const double x1 = edge.x + (to - edge.top) * edge.slope;
    if (!(x0 >= 0 && x0 <= width && x1 >= 0 && x1 <= width))
        return false;
    const double low = std::min(x0, x1);
    const double high = std::max(x0, x1);
    if (std::ceil(high) > std::floor(low) + 2)
        return false;
    shortCrossing(low, high, (to - from) * edge.direction, crossing);
    return true;
}

[[gnu::always_inline]] inline void RainbowBeamfanRaster::shortCrossing(double low, double high, double rise, Crossing& crossing)
{
    // Within one column, the column's share is the trapezoid right of the
    // edge's middle; across two, a triangle in the first, one in the last
    // and the rest between. Both forms are worked out and one taken,
    // without a branch to guess.
    const double lowFloor = std::floor(low);
    const double highCeil = std::ceil(high);
    const bool one = highCeil <= lowFloor + 1;
    const double middle = 0.5 * (low + high) - lowFloor;
    const double s = 1 / std::max(high - low, 1e-300);
    const double lowFraction = low - lowFloor;
    const double a0 = 0.5 * s * (1 - lowFraction) * (1 - lowFraction);
    const double highFraction = high - highCeil + 1;
    const double am = 0.5 * s * highFraction * highFraction;
    // Field by field into place: a whole record built aside and copied
    // would be read back before its parts are written out.
    crossing.first = static_cast<int>(lowFloor);
    crossing.count = one ? 2 : 3;
    crossing.change[0] = float(rise * (one ? 1 - middle : a0));
    crossing.change[1] = float(rise * (one ? middle : 1 - a0 - am));
    crossing.change[2] = one ? 0.0f : float(rise * am);
    crossing.change[3] = 0.0f;
}

[[gnu::always_inline]] inline void RainbowBeamfanRaster::addEdge(int row, const Edge& edge)
{
    const double from = std::max(edge.top, double(row));
    const double to = std::min(edge.bottom, double(row + 1));
    if (!(from < to))
        return;
    const double slope = edge.slope;
    const platform::Point a { edge.x, edge.top };
    const double x0 = a.x + (from - a.y) * slope;
    const double x1 = a.x + (to - a.y) * slope;
    const double rise = (to - from) * edge.direction;
    const double width = m_width;
    if (x0 >= 0 && x0 <= width && x1 >= 0 && x1 <= width) {
        addCrossing(x0, x1, rise);
        return;
    }
    // Parts left of the pixels count at their left edge, parts right of them
    // at the column past the last: the coverage of every pixel stays exact.
    // So the edge is cut where it crosses either side, in its own order.
    std::array<double, 4> cuts { 0, 1, 1, 1 };
    std::size_t count = 1;
    for (const double side : { 0.0, width }) {
        if ((x0 < side) != (x1 < side)) {
            const double t = (side - x0) / (x1 - x0);
            if (t > 0 && t < 1)
                cuts[count++] = t;
        }
    }
    if (count == 3 && cuts[2] < cuts[1])
        std::swap(cuts[1], cuts[2]);
    cuts[count++] = 1;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const double xa = std::clamp(x0 + (x1 - x0) * cuts[i], 0.0, width);
        const double xb = std::clamp(x0 + (x1 - x0) * cuts[i + 1], 0.0, width);
        addCrossing(xa, xb, rise * (cuts[i + 1] - cuts[i]));
    }
}

[[gnu::always_inline]] inline void RainbowBeamfanRaster::addCrossing(double x0, double x1, double rise)
{
    // The signed area right of the edge within each pixel of the row, as
    // deltas: summed from the left, they give each pixel's coverage.
    if (x0 > x1)
        std::swap(x0, x1);
    float* acc = m_accumulation.data();
    const double x0Floor = std::floor(x0);
    const int first = static_cast<int>(x0Floor);
    const int last = static_cast<int>(std::ceil(x1));
    if (last <= first + 2) {
        Crossing crossing;
        shortCrossing(x0, x1, rise, crossing);
        for (int i = 0; i < crossing.count; ++i)
            acc[first + i] += crossing.change[std::size_t(i)];
        touch(first, first + crossing.count - 1);
        return;
    }
    // Across more: even steps between the first and the last.
    const double s = 1 / (x1 - x0);
    const double x0Fraction = x0 - x0Floor;
    const double a0 = 0.5 * s * (1 - x0Fraction) * (1 - x0Fraction);
    const double x1Fraction = x1 - last + 1;
    const double am = 0.5 * s * x1Fraction * x1Fraction;
    acc[first] += float(rise * a0);
    const double a1 = s * (1.5 - x0Fraction);
    acc[first + 1] += float(rise * (a1 - a0));
    for (int x = first + 2; x < last - 1; ++x)
        acc[x] += float(rise * s);
    const double a2 = a1 + (last - first - 3) * s;
    acc[last - 1] += float(rise * (1 - a2 - am));
    acc[last] += float(rise * am);
    touch(first, last);
}

[[gnu::always_inline]] inline void RainbowBeamfanRaster::touch(int first, int last)
{
    m_rowLeft = std::min(m_rowLeft, first);
    m_rowRight = std::max(m_rowRight, last);
    // Crossings that meet or overlap are one run of changing coverage.
    for (std::size_t i = 0; i < m_cellCount; ++i) {
        Cells& cells = m_cells[i];
        if (first <= cells.last + 1 && last + 1 >= cells.first) {
            cells.first = std::min(cells.first, first);
            cells.last = std::max(cells.last, last);
            return;
        }
    }
    if (m_cellCount < m_cells.size()) {
        m_cells[m_cellCount++] = { first, last };
        return;
    }
    // More separate crossings than a triangle's row has: one run takes them all.
    m_cells[0] = { m_rowLeft, m_rowRight };
    m_cellCount = 1;
}

[[gnu::always_inline]] inline void RainbowBeamfanRaster::composite(int row, std::uint32_t colour)
{
    if (m_rowRight < m_rowLeft)
        return;
    float* acc = m_accumulation.data();
    std::uint32_t* pixels = this->row(row);
    const int end = std::min(m_rowRight, m_width - 1);
    // Runs in order, joined where merging made them meet.
    // (Two or three runs at most, nearly always: sorted by insertion.)
    for (std::size_t i = 1; i < m_cellCount; ++i) {
        for (std::size_t j = i; j > 0 && m_cells[j].first < m_cells[j - 1].first; --j)
            std::swap(m_cells[j], m_cells[j - 1]);
    }
    float sum = 0;
    int x = m_rowLeft;
    for (std::size_t i = 0; i < m_cellCount; ++i) {
        const Cells& cells = m_cells[i];
        // Between crossings the coverage does not change.
        if (cells.first > x && x <= end) {
            if (const std::uint32_t mask = coverageLevel(sum); mask > 0)
                overRun(pixels + x, std::min(cells.first, end + 1) - x, mask == 255 ? colour : scaled(colour, mask));
        }
        x = std::max(x, cells.first);
        // Four columns at a time where the row has room for four pixels
        // (those past the run taking level 0), one by one at its end.
        for (; x + 3 <= std::min(cells.last, end); x += 4) {
            std::uint32_t levels = 0;
            for (int i = 0; i < 4; ++i) {
                sum += acc[x + i];
                acc[x + i] = 0;
                levels |= coverageLevel(sum) << (8 * i);
            }
            overFour(pixels + x, levels, colour);
        }
        for (; x <= cells.last; ++x) {
            sum += acc[x];
            acc[x] = 0;
            if (x > end)
                continue;
            if (const std::uint32_t mask = coverageLevel(sum); mask > 0)
                overAt(pixels[x], mask, colour);
        }
    }
    m_cellCount = 0;
    notePaintedColumns(row, m_rowLeft, end);
}

[[gnu::always_inline]] inline void RainbowBeamfanRaster::notePaintedColumns(int row, int left, int right)
{
    auto& [paintedLeft, paintedRight] = m_paintedColumns[std::size_t(row)];
    paintedLeft = std::min(paintedLeft, left);
    paintedRight = std::max(paintedRight, right);
}

void RainbowBeamfanRaster::notePainted(int top, int bottom)
{
    for (int row = top; row < bottom; ++row) {
        const auto [left, right] = m_paintedColumns[std::size_t(row)];
        if (right < left)
            continue;
        if (m_painted.bottom <= m_painted.top) {
            m_painted = { row, row + 1, left, right };
        } else {
            m_painted.top = std::min(m_painted.top, row);
            m_painted.bottom = std::max(m_painted.bottom, row + 1);
            m_painted.left = std::min(m_painted.left, left);
            m_painted.right = std::max(m_painted.right, right);
        }
    }
}

} // namespace hv
