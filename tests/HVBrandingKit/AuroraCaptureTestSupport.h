#pragma once

// Fixtures of the aurora capture tests: artwork files of chosen sizes, the
// framework's built shader library, and libraries that lack one function.

#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureResources.h"
#include "Platform/GPU/GPUShaderLibrary.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/PNGCodec.h"
#include "tests/Platform/FoundationFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace auroratest {

inline std::string bytesAsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A PNG of `width` × `height` pixels: a pale glass bar on a transparent
// ground, so tinting and transparency both show.
inline std::filesystem::path writeArtwork(const std::filesystem::path& path, int width, int height)
{
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4, 0);
    for (int y = height / 4; y < height - height / 4; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            const std::uint8_t a = std::uint8_t(128 + 127 * x / std::max(1, width - 1));
            p[0] = std::uint8_t(a * 200 / 255);
            p[1] = std::uint8_t(a * 225 / 255);
            p[2] = a;
            p[3] = a;
        }
    const auto image = platform::Image::make(width, height, std::move(pixels));
    const auto encoded = platform::PNGCodec::encode(*image);
    platform::testing::writeFile(path, bytesAsText(*encoded));
    return path;
}

// The framework's built shader library (the build tree's resources).
inline std::string builtLibraryPath()
{
    return hv::HVBrandingResources::resourcePath("default", "metallib").value_or("");
}

inline hv::HVAuroraCaptureResources builtResources()
{
    auto bundled = hv::HVAuroraCaptureResources::bundled();
    EXPECT_TRUE(bundled) << (bundled ? "" : bundled.error().description);
    return bundled ? *bundled : hv::HVAuroraCaptureResources {};
}

// The built library without the function `left`, written to `path`.
inline std::filesystem::path writeLibraryWithout(const std::filesystem::path& path, std::string_view left)
{
    auto library = platform::GPUShaderLibrary::open(builtLibraryPath());
    EXPECT_TRUE(library);
    std::vector<platform::GPUShaderLibrary::Entry> entries;
    for (const auto& name : library->functionNames()) {
        if (name == left)
            continue;
        const auto function = library->function(name);
        entries.push_back({ name, function->stage(), function->code() });
    }
    platform::testing::writeFile(path, bytesAsText(platform::GPUShaderLibrary::encode(entries)));
    return path;
}

} // namespace auroratest
