#pragma once

#include "Frameworks/HVBrandingKit/Water/HVWaterRendererFailure.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Bundle;
}

namespace hv {

// Builders of the schema-1 event dictionaries. Each builds one event afresh
// and hands it to the router for the saver bundle given (the bundle of the
// caller's context); the receiver registered for that saver decides what is
// written. None fails, none keeps history. [any thread; the core uses the main thread]
struct HV_EXPORT HVDiagnostics {
    HVDiagnostics() = delete;

    using BundleRef = std::shared_ptr<platform::Bundle>;

    // A failure met at a component boundary. Reasons are lowerCamel words,
    // actions lower-case words joined by hyphens, the resource a name or path
    // (empty when none is concerned).
    struct Failure {
        std::string category = "resources";
        std::string reason {};
        std::string resource {};
        std::string action {};
        std::optional<platform::Error> error {};
        // Given (even empty) wins; otherwise the error's description; otherwise empty.
        std::optional<std::string> detail {};
    };

    // A fallback taken after a failure.
    struct Recovery {
        std::string category {};
        std::string reason {};
        std::string resource {};
        std::string action {};
        std::optional<platform::Error> error {};
    };

    static void failure(const BundleRef& bundle, const Failure& failure);
    static void recovery(const BundleRef& bundle, const Recovery& recovery);
    // A lifecycle step worth tracing, named by an event word.
    static void debug(const BundleRef& bundle, std::string_view event);
    // A failure of the options panel's water surface: a "rendering" failure
    // event followed by its recovery to static branding.
    static void waterFailure(const BundleRef& bundle, const HVWaterRendererFailure& failure);

    // The dictionaries alone, for senders that hand them to the router themselves.
    static platform::Value::Dictionary failureEvent(const Failure& failure);
    static platform::Value::Dictionary recoveryEvent(const Recovery& recovery);
    static platform::Value::Dictionary debugEvent(std::string_view event);
    // The reason word of a water failure case.
    static std::string waterFailureReason(const HVWaterRendererFailure& failure);
};

} // namespace hv
