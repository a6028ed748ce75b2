#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/GPU/GPUShaderEffect.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class GPUShaderLibrary;
class GraphicsContext;
} // namespace platform

namespace hv {

// What the velvet views share for the life of the process, made on first
// use: whether the system has a GPU device (worked out once), the framework's
// shader library, and the pass that applies a library function to a drawn
// cloth. Nothing here ever fails a caller: without a device, library or
// function the velvet is drawn without its shaders. [main thread]
class HV_EXPORT HVVelvetBundle {
public:
    HVVelvetBundle() = delete;

    // Whether a GPU device is there (a device is made and tested once).
    static bool hasMetal();
    // The framework's shader library ("default.metallib"); null when it is
    // missing or damaged.
    static std::shared_ptr<platform::GPUShaderLibrary> shaders();

    using DrawFunction = std::function<void(platform::GraphicsContext&)>;
    // Draws into `dest` of `context` the view of `size` points drawn by
    // `draw` (at `layerScale` when positive, else at `scale`) with the
    // library function `function` applied as a colour or layer effect at
    // `scale`. False, with nothing drawn, when there is no device, library
    // or function, or the GPU work fails.
    //
    // `content` names what `draw` draws when the arguments, sizes and scales
    // do not say all of it (a cloth's finish, say); with it the finished
    // picture is kept, and a later call for the same content, function,
    // arguments, sizes and scales draws it again without GPU work.
    static bool drawEffect(const std::string& function, platform::GPUShaderEffect::Kind kind, std::vector<float> arguments,
        platform::Size maximumSampleOffset, platform::Size size, double scale, const DrawFunction& draw, platform::GraphicsContext& context,
        const platform::Rect& dest, double layerScale = 0, const std::optional<std::string>& content = std::nullopt);
    // How many places have a kept picture (tests).
    static std::size_t keptPictureCount();

    // Forgets everything, so the next use looks again (tests). [main thread]
    static void reset();
};

} // namespace hv
