/*
 * Builds the two kinds of dictionary a capture can answer with. Both carry the schema version and
 * an ok flag, so a reader can check those first and then look for either the reason or the PNG.
 */
#include "HVCoreScreenSaver/Capture/HVCaptureReply.h"

#include "HVCoreScreenSaver/Capture/HVCaptureRequest.h"
#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"

namespace hv {

platform::Value::Dictionary HVCaptureReply::refusal(std::string_view reason)
{
    return {
        { HVCaptureRequest::Key::schema, platform::Value(HVSaverProtocol::schemaVersion) },
        { Key::ok, platform::Value(false) },
        { Key::reason, platform::Value(reason) },
    };
}

platform::Value::Dictionary HVCaptureReply::success(const HVCaptureRequest& request, std::vector<std::uint8_t> png)
{
    using RequestKey = HVCaptureRequest::Key;
    // The echoed fields come from the validated request, not the raw one. The seed goes back as
    // its text, so the caller sees the spelling it sent.
    return {
        { RequestKey::schema, platform::Value(HVSaverProtocol::schemaVersion) },
        { Key::ok, platform::Value(true) },
        { Key::png, platform::Value(std::move(png)) },
        { RequestKey::width, platform::Value(request.width) },
        { RequestKey::height, platform::Value(request.height) },
        { RequestKey::frameIndex, platform::Value(request.frameIndex) },
        { RequestKey::framesPerSecond, platform::Value(request.framesPerSecond) },
        { RequestKey::seed, platform::Value(request.seedText) },
        { RequestKey::watermark, platform::Value(request.watermark) },
    };
}

} // namespace hv
