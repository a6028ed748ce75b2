/*
 * Converts between the bytes of a shader library and named functions that own their code. Opening
 * a path reads the file up to a size limit and passes the bytes to the parser, which checks the
 * header, then the table's extent, then each entry in turn, and stops at the first fault. The
 * encoder writes the same layout from a list of entries. Lookups scan the parsed functions, which
 * stay in table order.
 */
#include "Platform/GPU/GPUShaderLibrary.h"

#include "Platform/Foundation/BoundedFileRead.h"

#include <algorithm>
#include <set>

namespace platform {

namespace {

constexpr std::uint8_t magic[4] = { 'H', 'V', 'S', 'L' };
constexpr std::uint32_t spirvMagic = 0x07230203;
constexpr std::size_t headerSize = 12;
constexpr std::size_t entrySize = 20;
constexpr std::size_t minimumCodeSize = 20; // the SPIR-V header alone

// Builds the value byte by byte, so neither the host's byte order nor the alignment of `offset`
// matters: 03 02 23 07 gives 0x07230203. There is no range check here; the caller must know that
// offset + 4 bytes exist.
std::uint32_t word(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 | std::uint32_t(bytes[offset + 2]) << 16
        | std::uint32_t(bytes[offset + 3]) << 24;
}

void putWord(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(value >> shift));
}

Error malformed(const std::string& why)
{
    return Error { gpuErrorDomain, 2, "The shader library is damaged: " + why + "." };
}

// Subtracts instead of adding, so no sum can overflow, and the first test keeps the subtraction
// from wrapping. In a file of 100 bytes, offset 90 with length 10 passes and length 11 fails;
// offset 100 with length 0 passes.
bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t fileSize)
{
    return offset <= fileSize && length <= fileSize - offset;
}

bool validName(std::string_view name)
{
    return !name.empty() && name.size() <= GPUShaderLibrary::maximumNameLength
        && std::ranges::all_of(name, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

} // namespace

ErrorOr<GPUShaderLibrary> GPUShaderLibrary::open(const std::string& path)
{
    auto bytes = readFileBounded(path, maximumFileSize);
    if (!bytes)
        return bytes.error();
    return parse(*bytes);
}

ErrorOr<GPUShaderLibrary> GPUShaderLibrary::parse(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > maximumFileSize)
        return malformed("the file is too large");
    // The size test comes first: the magic and the words at 4 and 8 are read without further
    // checks.
    if (bytes.size() < headerSize || !std::equal(std::begin(magic), std::end(magic), bytes.begin()))
        return malformed("it is not a shader library");
    if (word(bytes, 4) != version)
        return malformed("unknown version " + std::to_string(word(bytes, 4)));
    const std::uint32_t count = word(bytes, 8);
    if (count > maximumEntries)
        return malformed("too many functions");
    // Once this holds, the five words of each entry can be read without a range check. The product
    // is taken in 64 bits; 1024 entries need 12 + 20480 bytes.
    if (!inside(headerSize, std::uint64_t(count) * entrySize, bytes.size()))
        return malformed("the table runs past the end");

    GPUShaderLibrary library;
    std::set<std::string, std::less<>> names;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = headerSize + std::size_t(i) * entrySize;
        const std::uint32_t nameOffset = word(bytes, at);
        const std::uint32_t nameLength = word(bytes, at + 4);
        const std::uint32_t stage = word(bytes, at + 8);
        const std::uint32_t codeOffset = word(bytes, at + 12);
        const std::uint32_t codeSize = word(bytes, at + 16);
        const std::string entry = "entry " + std::to_string(i);
        if (!inside(nameOffset, nameLength, bytes.size()))
            return malformed(entry + " has a name past the end");
        std::string name(reinterpret_cast<const char*>(bytes.data()) + nameOffset, nameLength);
        // An empty name passes the range check above and is turned away here.
        if (!validName(name))
            return malformed(entry + " has an invalid name");
        if (!names.insert(name).second)
            return malformed("the function " + name + " appears twice");
        // The value is unsigned, so an upper bound is enough for the cast to GPUShaderStage below.
        if (stage > std::uint32_t(GPUShaderStage::fragment))
            return malformed("the function " + name + " has an unknown stage");
        // The minimum size also covers the magic word read next, and the multiple of four lets the
        // code be split into whole words.
        if (!inside(codeOffset, codeSize, bytes.size()) || codeSize < minimumCodeSize || codeSize % 4 != 0 || codeOffset % 4 != 0)
            return malformed("the function " + name + " has code of a wrong size or place");
        if (word(bytes, codeOffset) != spirvMagic)
            return malformed("the function " + name + " is not SPIR-V");
        // The code is copied out of `bytes`, because open() drops its buffer as soon as parse()
        // returns.
        auto code = std::make_shared<std::vector<std::uint32_t>>(codeSize / 4);
        for (std::size_t w = 0; w < code->size(); ++w)
            (*code)[w] = word(bytes, codeOffset + w * 4);
        library.m_functions.emplace_back(std::move(name), GPUShaderStage(stage), std::move(code));
    }
    return library;
}

// Works out all offsets first, since the table precedes the data it points to. One entry with a
// 5-character name and 5 words of code: the table ends at 32, the name takes 32 to 37, the code
// starts at 40 and the file ends at 60. Entries are written as given; the checks on names, stages
// and code are parse()'s.
std::vector<std::uint8_t> GPUShaderLibrary::encode(const std::vector<Entry>& entries)
{
    std::vector<std::uint8_t> out(std::begin(magic), std::end(magic));
    putWord(out, version);
    putWord(out, std::uint32_t(entries.size()));
    // Names follow the table, then the code, each module on a word boundary.
    std::size_t cursor = headerSize + entries.size() * entrySize;
    std::vector<std::uint32_t> nameOffsets, codeOffsets;
    for (const auto& e : entries) {
        nameOffsets.push_back(std::uint32_t(cursor));
        cursor += e.name.size();
    }
    cursor = (cursor + 3) & ~std::size_t(3);
    for (const auto& e : entries) {
        codeOffsets.push_back(std::uint32_t(cursor));
        cursor += e.code.size() * 4;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        putWord(out, nameOffsets[i]);
        putWord(out, std::uint32_t(entries[i].name.size()));
        putWord(out, std::uint32_t(entries[i].stage));
        putWord(out, codeOffsets[i]);
        putWord(out, std::uint32_t(entries[i].code.size() * 4));
    }
    for (const auto& e : entries)
        out.insert(out.end(), e.name.begin(), e.name.end());
    // Must round exactly as the cursor did above, or the recorded code offsets would miss the
    // code.
    out.resize((out.size() + 3) & ~std::size_t(3), 0);
    for (const auto& e : entries) {
        for (auto w : e.code)
            putWord(out, w);
    }
    return out;
}

// Matches the exact name, case included. parse() refuses repeated names, so at most one function
// can match.
std::optional<GPUFunction> GPUShaderLibrary::function(const std::string& name) const
{
    for (const auto& f : m_functions) {
        if (f.name() == name)
            return f;
    }
    return std::nullopt;
}

std::vector<std::string> GPUShaderLibrary::functionNames() const
{
    std::vector<std::string> names;
    for (const auto& f : m_functions)
        names.push_back(f.name());
    return names;
}

} // namespace platform
