#pragma once

// Names of the notifications the application posts to the default centre,
// with the application as sender.
namespace platform::ApplicationNotification {

inline constexpr const char* didBecomeActive = "NSApplicationDidBecomeActiveNotification";
inline constexpr const char* didResignActive = "NSApplicationDidResignActiveNotification";
inline constexpr const char* didHide = "NSApplicationDidHideNotification";
inline constexpr const char* didUnhide = "NSApplicationDidUnhideNotification";

} // namespace platform::ApplicationNotification
