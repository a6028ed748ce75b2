#pragma once

// Names of the notifications a window posts to the default centre, with the
// window as sender, in the order its Window member documents.
namespace platform::WindowNotification {

inline constexpr const char* didBecomeKey = "NSWindowDidBecomeKeyNotification";
inline constexpr const char* didResignKey = "NSWindowDidResignKeyNotification";
inline constexpr const char* didBecomeMain = "NSWindowDidBecomeMainNotification";
inline constexpr const char* didResignMain = "NSWindowDidResignMainNotification";
inline constexpr const char* didMiniaturize = "NSWindowDidMiniaturizeNotification";
inline constexpr const char* didDeminiaturize = "NSWindowDidDeminiaturizeNotification";
inline constexpr const char* willClose = "NSWindowWillCloseNotification";
inline constexpr const char* willStartLiveResize = "NSWindowWillStartLiveResizeNotification";
inline constexpr const char* didEndLiveResize = "NSWindowDidEndLiveResizeNotification";
inline constexpr const char* didResize = "NSWindowDidResizeNotification";
inline constexpr const char* didMove = "NSWindowDidMoveNotification";
inline constexpr const char* didChangeOcclusionState = "NSWindowDidChangeOcclusionStateNotification";
inline constexpr const char* didChangeBackingProperties = "NSWindowDidChangeBackingPropertiesNotification";
inline constexpr const char* didChangeScreen = "NSWindowDidChangeScreenNotification";

// The user-info key of didChangeBackingProperties: the scale before the change.
inline constexpr const char* oldScaleFactorKey = "NSBackingPropertyOldScaleFactorKey";

} // namespace platform::WindowNotification
