#pragma once

// Names of the notifications a view posts to the default centre, with the
// view as sender, whenever its frame or its bounds change.
namespace platform::ViewNotification {

inline constexpr const char* frameDidChange = "NSViewFrameDidChangeNotification";
inline constexpr const char* boundsDidChange = "NSViewBoundsDidChangeNotification";

} // namespace platform::ViewNotification
