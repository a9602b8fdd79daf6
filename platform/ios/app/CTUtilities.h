// CTUtilities: the screen scale the shell draws with (and whether the
// high-resolution display is used at all), the last interface orientation
// the stage announced, printable names of orientations and of the player's
// console message identifiers, and battery readings.
// The resolution and the scale are decided on first use and kept for the
// life of the process.
#pragma once

#include <string_view>

class CTUtilities {
public:
    // The descriptor's display mode "high" asks for the high resolution; on
    // a screen of scale above 1, a device on the descriptor's excluded list
    // gets the other resolution.
    static bool isHighResSupported();
    // 1 unless the high resolution is used, then the main screen's scale.
    static float scale();
    // Forgets both decisions and the orientation.
    static void resetForTesting();

    // Interface orientations (1 portrait, 2 upside down, 3 and 4 landscape).
    static int orientation();
    static bool orientationIsLandscape();
    // A change announces itself with "CTUtilitiesInterfaceWillRotateNotification"
    // at once, then, on the main run loop a quarter millisecond later, stores
    // the orientation and posts "CTUtilitiesInterfaceDidRotateNotification";
    // the notifications' object is notificationObject(). The stored
    // orientation changes nothing.
    static void interfaceWillRotateToOrientation(int orientation);
    static const void* notificationObject();

    // "UIDeviceOrientationPortrait" and the like for 0 to 6, else
    // "UIDeviceOrientation<?>".
    static const char* stringForDeviceOrientation(int orientation);
    // "UIInterfaceOrientationPortrait" and the like for 1 to 4, else
    // "UIInterfaceOrientation<?>".
    static const char* stringForInterfaceOrientation(int orientation);
    // The name of a console message identifier (1 to 101, "IDS_CONSOLE_CASE"
    // first), else "IDS_<?>". The player answers its localized-string
    // requests with these names.
    static const char* stringForLocalizedId(int id);

    // The device's power-source functions are there: always here, where the
    // device profile holds the power sources.
    static bool establishIOKitConnection() { return true; }
    // The first power source's description value under the key; 0 without a
    // power source or a number under the key.
    static float powerSourceGet(std::string_view key);
    static float currentCapacity() { return powerSourceGet("Current Capacity"); }
    static float maxCapacity() { return powerSourceGet("Max Capacity"); }

    CTUtilities() = delete;
};
