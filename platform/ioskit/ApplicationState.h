// The application's state that the system shows: the icon's badge number
// (the count on the home screen's icon), the remote-notification types it
// registered for, whether the idle timer, which
// dims and locks the screen, is disabled, and whether the status bar is
// hidden (the application is full screen) and how it is turned. The desktop shows none of them:
// the first three are only kept, and a change of the status bar is posted for
// the window to follow.
#pragma once

#include <cstdint>

namespace ioskit {

int32_t applicationIconBadgeNumber();
void setApplicationIconBadgeNumber(int32_t number);
// The mask of remote-notification types (4 alert, 2 sound, 1 badge); 0
// unregisters.
uint32_t registeredRemoteNotificationTypes();
void registerForRemoteNotificationTypes(uint32_t mask);
bool isIdleTimerDisabled();
void setIdleTimerDisabled(bool disabled);

// Posted (with no object) as the application is about to resign active.
inline constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
// Posted (with no object) once the application entered the background.
inline constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
// Posted (with no object) when the status bar is hidden or shown.
inline constexpr const char* kStatusBarDidChangeNotification = "UIApplicationDidChangeStatusBarFrameNotification";
bool isStatusBarHidden();
// How long the status bar takes to turn a quarter (seconds).
inline constexpr double kStatusBarOrientationAnimationDuration = 0.3;
// Main thread only.
void setStatusBarHidden(bool hidden);
// The interface orientation the status bar shows (1 portrait, 2 upside
// down, 3 and 4 the landscapes); main thread only.
int32_t statusBarOrientation();
void setStatusBarOrientation(int32_t orientation);

}  // namespace ioskit
