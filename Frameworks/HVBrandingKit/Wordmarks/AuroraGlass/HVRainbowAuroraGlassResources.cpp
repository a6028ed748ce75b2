/*
 * Loads the colour shader once, remembers whether it can run, and draws views through it. All
 * state sits in one Shared record behind one mutex. A draw first asks available(), which on first
 * use finds the device, loads the library and looks up the function, and only then makes the
 * renderer. Failures are remembered like successes, so a machine without the shader does not pay
 * for the search at every frame; reset() clears them.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassResources.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingLogger.h"
#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUShaderEffectRenderer.h"
#include "Platform/GPU/GPUShaderLibrary.h"

#include <mutex>
#include <optional>

namespace hv {

namespace {

struct Shared {
    std::mutex lock;
    std::optional<std::string> bundle;
    // Records the attempt, not its success: true with a null `library` means that loading failed
    // or there was no device.
    bool libraryMade = false;
    std::shared_ptr<platform::GPUShaderLibrary> library;
    std::optional<platform::Error> libraryError;
    // Empty until first asked, which keeps "not checked yet" apart from "checked and false".
    std::optional<bool> available;
    bool rendererMade = false;
    std::unique_ptr<platform::GPUShaderEffectRenderer> renderer;
};

// A function-local static is constructed on first call, and the language makes that safe between
// threads.
Shared& shared()
{
    static Shared state;
    return state;
}

platform::Logger logger()
{
    return brandingLogger("RainbowAuroraGlass");
}

// The bundle's default library on `device`, or why there is none. [lock held]
void makeLibrary(Shared& s, const std::shared_ptr<platform::GPUDevice>& device)
{
    if (s.libraryMade)
        return;
    // Set before the work, so every early return below also counts as the one attempt.
    s.libraryMade = true;
    if (!device)
        return;
    const auto path = HVBrandingResources::resourcePath("default", "metallib");
    if (!path) {
        s.libraryError = platform::Error { platform::gpuErrorDomain, 1, "The shader library \"default.metallib\" is not among the resources of " + HVBrandingResources::frameworkBundleURL() + "." };
        return;
    }
    auto made = device->makeLibrary(*path);
    if (made)
        s.library = std::move(*made);
    else
        s.libraryError = made.error();
}

// Runs with the lock held by available(). The mutex is not recursive, so this must use
// makeLibrary() and never shaders(), which would lock again.
bool checkAvailability(Shared& s)
{
    const auto device = platform::GPUDevice::systemDefault();
    if (!device) {
        logger().log(platform::LogLevel::Error, "Metal unavailable; retaining static Ice wordmark");
        return false;
    }
    makeLibrary(s, device);
    if (!s.library) {
        // The missing-device case has returned above, so an error text normally exists here; the
        // empty string covers its absence.
        const std::string description = s.libraryError ? s.libraryError->description : std::string();
        logger().log(platform::LogLevel::Error, "Aurora Glass library unavailable; retaining static Ice wordmark: %{private}s",
            { platform::LogArgument::privateText(description) });
        return false;
    }
    if (!s.library->function(HVRainbowAuroraGlassResources::functionName)) {
        logger().log(platform::LogLevel::Error, "Aurora Glass shader unavailable; retaining static Ice wordmark");
        return false;
    }
    return true;
}

} // namespace

std::string HVRainbowAuroraGlassResources::bundle()
{
    auto& s = shared();
    std::lock_guard guard(s.lock);
    if (!s.bundle)
        s.bundle = HVBrandingResources::frameworkBundleURL();
    return *s.bundle;
}

std::shared_ptr<platform::GPUShaderLibrary> HVRainbowAuroraGlassResources::shaders()
{
    auto& s = shared();
    std::lock_guard guard(s.lock);
    makeLibrary(s, platform::GPUDevice::systemDefault());
    return s.library;
}

bool HVRainbowAuroraGlassResources::available()
{
    auto& s = shared();
    std::lock_guard guard(s.lock);
    if (!s.available)
        s.available = checkAvailability(s);
    return *s.available;
}

std::vector<float> HVRainbowAuroraGlassResources::shaderArguments(const platform::Rect& bounds, double phase, double amount, bool lightContrast)
{
    // The shader reads these by position, so the order is part of the contract. A 200 by 50 view
    // at phase 0, amount 0.85 and with the flag set gives 0, 0, 200, 50, 0, 0.85, 1.
    return { float(bounds.origin.x), float(bounds.origin.y), float(bounds.size.width), float(bounds.size.height), float(phase), float(amount),
        lightContrast ? 1.0f : 0.0f };
}

bool HVRainbowAuroraGlassResources::drawEffect(std::vector<float> arguments, platform::Size size, double scale, const DrawFunction& draw,
    platform::GraphicsContext& context, const platform::Rect& dest)
{
    // Asked before taking the lock, because available() locks the same mutex itself.
    if (!available())
        return false;
    auto& s = shared();
    std::lock_guard guard(s.lock);
    const auto function = s.library->function(functionName);
    if (!s.rendererMade) {
        // A renderer that could not be made is not tried again; later calls return false and the
        // caller draws plainly.
        s.rendererMade = true;
        if (auto made = platform::GPUShaderEffectRenderer::make(platform::GPUDevice::systemDefault()))
            s.renderer = std::move(*made);
    }
    if (!s.renderer || !function)
        return false;
    const platform::GPUShaderEffect effect { *function, platform::GPUShaderEffect::Kind::color, std::move(arguments), {} };
    // The lock stays held during the drawing, so `draw` must not call back into the locking
    // functions of this class.
    return bool(s.renderer->draw(effect, size, scale, draw, context, dest));
}

void HVRainbowAuroraGlassResources::reset()
{
    auto& s = shared();
    // Declared before the guard and therefore destroyed after it: the old renderer is torn down
    // once the mutex is free.
    std::unique_ptr<platform::GPUShaderEffectRenderer> old;
    std::lock_guard guard(s.lock);
    s.bundle.reset();
    s.libraryMade = false;
    s.library.reset();
    s.libraryError.reset();
    s.available.reset();
    s.rendererMade = false;
    old = std::move(s.renderer);
}

} // namespace hv
