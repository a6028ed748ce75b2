/*
 * Holds the process-wide GPU state of the velvet views and runs their shader effects. drawEffect()
 * goes through device, library function and renderer in turn and returns false at the first one
 * lacking, which tells the caller to draw without the effect. Named content goes through a picture
 * cache, so an unchanged effect is only a bitmap draw. One mutex guards the shared state and is
 * released while the renderer works.
 */
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetBundle.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetPictureCache.h"
#include "Platform/GPU/GPUCommandQueue.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUShaderEffectRenderer.h"
#include "Platform/GPU/GPUShaderLibrary.h"
#include "Platform/Graphics/BitmapContext.h"

#include <mutex>

namespace hv {

namespace {

// The process-wide pieces, each worked out once until reset().
struct Shared {
    // Guards the fields below. It is not recursive, so hasMetal() and shaders(), which lock it
    // themselves, must not be called while it is held.
    std::mutex lock;
    // Empty means not yet tested; a false answer is kept just like a true one.
    std::optional<bool> hasMetal;
    // Kept apart from the pointer so that a failed look is remembered too: looked with a null
    // library means don't try again until reset().
    bool libraryLooked = false;
    std::shared_ptr<platform::GPUShaderLibrary> library;
    bool rendererLooked = false;
    std::unique_ptr<platform::GPUShaderEffectRenderer> renderer;
    HVVelvetPictureCache pictures;
};

Shared& shared()
{
    // A local static is made on first use, and the language makes that safe when threads race for
    // it.
    static Shared state;
    return state;
}

bool deviceWorks()
{
    auto device = platform::GPUDevice::systemDefault();
    // A device counts only if it can also make a command queue.
    return device && device->makeCommandQueue() != nullptr;
}

} // namespace

bool HVVelvetBundle::hasMetal()
{
    auto& s = shared();
    std::lock_guard guard(s.lock);
    if (!s.hasMetal)
        s.hasMetal = deviceWorks();
    return *s.hasMetal;
}

std::shared_ptr<platform::GPUShaderLibrary> HVVelvetBundle::shaders()
{
    auto& s = shared();
    std::lock_guard guard(s.lock);
    if (!s.libraryLooked) {
        s.libraryLooked = true;
        if (const auto path = HVBrandingResources::resourcePath("default", "metallib")) {
            if (auto opened = platform::GPUShaderLibrary::open(*path))
                s.library = std::make_shared<platform::GPUShaderLibrary>(std::move(*opened));
        }
    }
    // The caller gets shared ownership, so its library outlives a reset().
    return s.library;
}

bool HVVelvetBundle::drawEffect(const std::string& function, platform::GPUShaderEffect::Kind kind, std::vector<float> arguments,
    platform::Size maximumSampleOffset, platform::Size size, double scale, const DrawFunction& draw, platform::GraphicsContext& context,
    const platform::Rect& dest, double layerScale, const std::optional<std::string>& content)
{
    if (!hasMetal())
        return false;
    const auto library = shaders();
    const auto found = library ? library->function(function) : std::nullopt;
    if (!found)
        return false;
    // A bare pointer used after the lock is released. The shared state still owns the renderer, so
    // reset() must not run during a draw.
    platform::GPUShaderEffectRenderer* renderer = nullptr;
    {
        auto& s = shared();
        std::lock_guard guard(s.lock);
        if (!s.rendererLooked) {
            s.rendererLooked = true;
            if (auto made = platform::GPUShaderEffectRenderer::make(platform::GPUDevice::systemDefault()))
                s.renderer = std::move(*made);
        }
        renderer = s.renderer.get();
    }
    if (!renderer)
        return false;
    // Without a content name two different drawings could not be told apart, so nothing is looked
    // up or kept.
    if (!content) {
        const platform::GPUShaderEffect effect { *found, kind, std::move(arguments), maximumSampleOffset };
        return bool(renderer->draw(effect, size, scale, draw, context, dest, layerScale));
    }
    // The lock is not held while drawing: a layer's drawing may draw velvet
    // effects of its own.
    auto& s = shared();
    // The place holds all that identifies the picture except the arguments. A cloth whose phase
    // moves therefore comes back to the same place with new arguments.
    const HVVelvetPictureCache::Place place { function, *content, size, maximumSampleOffset, scale, layerScale };
    std::unique_ptr<platform::BitmapContext> picture;
    {
        std::lock_guard guard(s.lock);
        if (const auto* kept = s.pictures.find(place, arguments)) {
            // Drawn under the lock because the bitmap still belongs to the cache.
            context.drawBitmap(*kept, dest);
            return true;
        }
        picture = s.pictures.take(place);
    }
    // The arguments are copied here, not moved, because keep() below needs them as part of the
    // picture's key.
    const platform::GPUShaderEffect effect { *found, kind, arguments, maximumSampleOffset };
    // On failure nothing has reached the context yet, so the caller can still draw its plain
    // version.
    if (!renderer->renderInto(effect, size, scale, draw, picture, layerScale))
        return false;
    std::lock_guard guard(s.lock);
    if (const auto* kept = s.pictures.keep(place, std::move(arguments), std::move(picture)))
        context.drawBitmap(*kept, dest);
    return true;
}

std::size_t HVVelvetBundle::keptPictureCount()
{
    auto& s = shared();
    std::lock_guard guard(s.lock);
    return s.pictures.slotCount();
}

void HVVelvetBundle::reset()
{
    auto& s = shared();
    // Declared outside the block so that the renderer is destroyed after the lock has been
    // released.
    std::unique_ptr<platform::GPUShaderEffectRenderer> old;
    {
        std::lock_guard guard(s.lock);
        s.hasMetal.reset();
        s.libraryLooked = false;
        s.library.reset();
        s.rendererLooked = false;
        old = std::move(s.renderer);
        s.pictures.clear();
    }
}

} // namespace hv
