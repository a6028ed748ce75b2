// Packs compiled SPIR-V modules into one shader library file.
//
//   HVShaderLibraryPacker OUTPUT NAME=STAGE=SPIRV-FILE...
//
// STAGE is compute, vertex or fragment. The file is checked by reading it
// back before it is kept.
#include "Platform/Foundation/BoundedFileRead.h"
#include "Platform/GPU/GPUShaderLibrary.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Matching is exact and case-sensitive, so "Compute" or an empty stage gives an empty result,
// which main reports as an unusable argument.
std::optional<platform::GPUShaderStage> stageNamed(const std::string& name)
{
    if (name == "compute")
        return platform::GPUShaderStage::compute;
    if (name == "vertex")
        return platform::GPUShaderStage::vertex;
    if (name == "fragment")
        return platform::GPUShaderStage::fragment;
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    // A malformed command line exits with 64, the conventional usage status; failures with
    // well-formed arguments exit with 1.
    if (argc < 3) {
        std::cerr << "usage: HVShaderLibraryPacker OUTPUT NAME=STAGE=SPIRV-FILE...\n";
        return 64;
    }
    // Entries keep command-line order, and repeated names are not merged here.
    std::vector<platform::GPUShaderLibrary::Entry> entries;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        // Only the first two equals signs separate fields, so the path may hold more:
        // "blur=compute=a=b.spv" has them at 4 and 12, giving "blur", "compute" and "a=b.spv".
        const auto first = argument.find('=');
        const auto second = first == std::string::npos ? std::string::npos : argument.find('=', first + 1);
        if (second == std::string::npos) {
            std::cerr << "HVShaderLibraryPacker: expected NAME=STAGE=FILE, got " << argument << '\n';
            return 64;
        }
        const auto stage = stageNamed(argument.substr(first + 1, second - first - 1));
        auto bytes = platform::readFileBounded(argument.substr(second + 1), platform::GPUShaderLibrary::maximumFileSize);
        // SPIR-V is a stream of 32-bit words, so a length of 10 bytes is refused; the loop below
        // relies on this when it reads four bytes at a time.
        if (!stage || !bytes || bytes->size() % 4 != 0) {
            std::cerr << "HVShaderLibraryPacker: cannot use " << argument << '\n';
            return 1;
        }
        platform::GPUShaderLibrary::Entry entry { argument.substr(0, first), *stage, {} };
        // Words are assembled low byte first whatever the host's byte order: 03 02 23 07 becomes
        // 0x07230203.
        for (std::size_t at = 0; at < bytes->size(); at += 4)
            entry.code.push_back(std::uint32_t((*bytes)[at]) | std::uint32_t((*bytes)[at + 1]) << 8
                | std::uint32_t((*bytes)[at + 2]) << 16 | std::uint32_t((*bytes)[at + 3]) << 24);
        entries.push_back(std::move(entry));
    }
    const auto file = platform::GPUShaderLibrary::encode(entries);
    // Parsing happens in memory before any file is opened, so a rejected library leaves an
    // existing output untouched.
    if (auto checked = platform::GPUShaderLibrary::parse(file); !checked) {
        std::cerr << "HVShaderLibraryPacker: " << checked.error().description << '\n';
        return 1;
    }
    const std::string output = argv[1];
    const std::string temporary = output + ".partial";
    {
        // The enclosing block closes the stream, flushing its buffer, before the rename gives the
        // file its final name.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        if (!out) {
            std::cerr << "HVShaderLibraryPacker: cannot write " << output << '\n';
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::cerr << "HVShaderLibraryPacker: cannot write " << output << '\n';
        return 1;
    }
    return 0;
}
