#pragma once

#include <string>
#include <string_view>

// Names the entry shares with the host, the core and outside tools. Each is
// declared once here; the router's class and selectors come from the core's
// protocol header (compile-time names only: the entry never links the core).
namespace hv::entry::names {

// The entry view as the saver's Info.plist names it (NSPrincipalClass).
inline constexpr const char* entryViewClass = "SaverEntryView";
// The per-saver receiver of diagnostic events.
inline constexpr const char* diagnosticLogClass = "SaverDiagnosticLog";

// Selectors of the entry view reached by outside tools and by the update panel.
inline constexpr const char* diagnosticSnapshotSelector = "hvSaverDiagnosticSnapshotV1";
inline constexpr const char* bootstrapStatusSelector = "hvSaverBootstrapStatusV1";
inline constexpr const char* closeOptionsSelector = "closeOptions";

// Loading state words of an entry view.
namespace state {
inline constexpr std::string_view unchecked = "unchecked";
inline constexpr std::string_view validating = "validating";
inline constexpr std::string_view loading = "loading";
inline constexpr std::string_view ready = "ready";
inline constexpr std::string_view fallback = "fallback";
} // namespace state

// Images the entry judges and loads, in loading order.
inline constexpr const char* brandingFrameworkName = "HVBrandingKit";
inline constexpr const char* coreFrameworkName = "HVCoreScreenSaver";

// Strings table of the failsafe texts and its keys.
inline constexpr const char* failsafeTable = "Failsafe";

// "unknown" stands in for every missing identity part and for the observed
// pair before it is known.
inline constexpr const char* unknown = "unknown";

// Logger subsystem of the savers: the collection prefix and ".savers".
std::string saversLogSubsystem();
// The runtime generation this entry requires, as logs and probes name it.
std::string requiredGeneration();
// Host name of the maker's website, for the startup banner.
std::string makerWebsiteHost();

} // namespace hv::entry::names
