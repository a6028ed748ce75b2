#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVGlassColor.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace hv {

namespace {

std::string_view trimmingHashes(std::string_view text)
{
    while (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == '#')
        text.remove_suffix(1);
    return text;
}

std::optional<unsigned> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// Base 16 with an optional leading "+"; none on any other character, on an
// empty text or past 64 bits.
std::optional<std::uint64_t> parseHex(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        const auto digit = hexDigit(c);
        if (!digit || value > (UINT64_MAX >> 4))
            return std::nullopt;
        value = (value << 4) | *digit;
    }
    return value;
}

// Characters, not bytes: a text of eight non-ASCII characters still counts as
// eight (and reads as transparent black).
std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

double component(std::uint64_t value, int shift)
{
    return static_cast<double>((value >> shift) & 0xFF) / 255.0;
}

} // namespace

HVGlassColor::HVGlassColor(std::string_view hex)
{
    const auto digits = trimmingHashes(hex);
    const std::uint64_t value = parseHex(digits).value_or(0);
    if (characterCount(digits) == 8) {
        r = component(value, 24);
        g = component(value, 16);
        b = component(value, 8);
        a = component(value, 0);
    } else {
        r = component(value, 16);
        g = component(value, 8);
        b = component(value, 0);
        a = 1;
    }
}

} // namespace hv

std::size_t std::hash<hv::HVGlassColor>::operator()(const hv::HVGlassColor& color) const noexcept
{
    // Adding 0.0 turns -0 into +0 so equal colours hash alike.
    std::size_t seed = 0;
    for (double part : { color.r, color.g, color.b, color.a })
        seed = seed * 1000003u ^ std::hash<double> {}(part + 0.0);
    return seed;
}
