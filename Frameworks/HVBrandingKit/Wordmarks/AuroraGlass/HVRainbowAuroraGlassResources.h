#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class GPUShaderLibrary;
class GraphicsContext;
} // namespace platform

namespace hv {

// What the aurora glass wordmark shares for the life of the process, each made
// once on first use: the framework's bundle, its shader library, and whether
// the colour shader "hvRainbowAuroraGlass" can run (a device, the library and
// the function). A false answer is never retried and its one log line, under
// the branding logger's "RainbowAuroraGlass" category, is written once.
// First use from two threads makes each value once. [any thread]
class HV_EXPORT HVRainbowAuroraGlassResources {
public:
    HVRainbowAuroraGlassResources() = delete;

    static constexpr const char* functionName = "hvRainbowAuroraGlass";

    // The folder of the framework's bundle.
    static std::string bundle();
    // The framework's default shader library on the system's GPU device; null
    // when there is no device, or the library is missing or damaged.
    static std::shared_ptr<platform::GPUShaderLibrary> shaders();
    // Whether the colour shader can run; the first call checks and logs.
    static bool available();

    // The shader's arguments after the pixel's position and colour: the
    // view's bounds (points), the phase (radians), the amount (0...1) and the
    // light-contrast flag.
    static std::vector<float> shaderArguments(const platform::Rect& bounds, double phase, double amount, bool lightContrast);

    using DrawFunction = std::function<void(platform::GraphicsContext&)>;
    // Draws into `dest` of `context` the view of `size` points drawn by
    // `draw`, tinted by the colour shader with `arguments` at `scale` pixels
    // a point. False, with nothing drawn, when the shader is not available or
    // the GPU work fails: the caller then draws the plain ice wordmark.
    // [main thread]
    static bool drawEffect(std::vector<float> arguments, platform::Size size, double scale, const DrawFunction& draw,
        platform::GraphicsContext& context, const platform::Rect& dest);

    // Forgets every value, so the next use checks (and logs) again (tests).
    static void reset();
};

} // namespace hv
