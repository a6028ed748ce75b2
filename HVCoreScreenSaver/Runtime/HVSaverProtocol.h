#pragma once

// Names that cross image boundaries through the object runtime. The entry
// bundle and outside tools reach the core only by these names, so each is
// declared here once. The "G1" class suffix and the "V1" selector suffix
// version the protocol: a change of format gets a new name.

namespace hv::HVSaverProtocol {

// The diagnostic router, as the entry looks it up by name.
inline constexpr const char* routerClassName = "HVSaverDiagnosticRouterG1";
// Router instance method: registers a receiver for a saver identity.
inline constexpr const char* registerReporterSelector = "registerReporterV1:";
// Receiver method: takes one event dictionary.
inline constexpr const char* reportSaverEventSelector = "reportSaverEventV1:";

// Entry points of an effect's saver view.
inline constexpr const char* captureFrameSelector = "hvSaverCaptureFrameV1:";
inline constexpr const char* implementationDiagnosticsSelector = "hvSaverImplementationDiagnosticsV1";
inline constexpr const char* aboutDiagnosticsSelector = "hvSaverAboutDiagnosticsV1";
inline constexpr const char* settingsSelector = "hvSaverSettingsV1";
inline constexpr const char* audioDiagnosticsSelector = "hvSaverAudioDiagnosticsV1";

// Schema of the registration, event and capture dictionaries.
inline constexpr long long schemaVersion = 1;

// Keys of the registration dictionary.
namespace RegistrationKey {
inline constexpr const char* schema = "schema";
inline constexpr const char* identity = "identity";
inline constexpr const char* receiver = "receiver";
} // namespace RegistrationKey

// Keys of an event dictionary (the entry adds "pair" and "instance" to its own).
namespace EventKey {
inline constexpr const char* schema = "schema";
inline constexpr const char* event = "event";
inline constexpr const char* category = "category";
inline constexpr const char* reason = "reason";
inline constexpr const char* resource = "resource";
inline constexpr const char* action = "action";
inline constexpr const char* domain = "domain";
inline constexpr const char* code = "code";
inline constexpr const char* detail = "detail";
inline constexpr const char* pair = "pair";
inline constexpr const char* instance = "instance";
} // namespace EventKey

} // namespace hv::HVSaverProtocol
