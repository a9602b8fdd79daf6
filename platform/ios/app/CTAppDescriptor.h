// CTAppDescriptor: the application's settings as the packager wrote them
// into the main bundle's info dictionary, with a built-in default for each
// one the bundle leaves out, and the values that arrive with a launch
// (arguments, a URL to open, a notification payload). Every other part of the
// shell asks the active descriptor; none reads the info dictionary's keys.
//
// Two process-wide descriptors: the active one, which reads each value on
// first use and keeps it (a later change of the bundle is not seen), and the
// default one, which holds the built-in defaults. Settings are read on the
// main thread; the launch values may be written and read from any thread.
//
// A value of the wrong type in the bundle (a number where a string belongs,
// a dictionary where a boolean belongs) counts as absent.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ioskit/PropertyList.h"

namespace ioskit {
class Image;
}

class CTAppDescriptor {
public:
    static CTAppDescriptor& activeDescriptor();
    static CTAppDescriptor& defaultDescriptor();
    // Forgets both descriptors: the next use reads the main bundle again.
    static void resetForTesting();

    ~CTAppDescriptor();
    CTAppDescriptor(const CTAppDescriptor&) = delete;
    CTAppDescriptor& operator=(const CTAppDescriptor&) = delete;

    // ---- Settings with a default ----
    // "CTInitialWindowContent"; default the bundle folder's name, "/", the
    // executable's name, ".swf".
    const std::string& initialWindowContent();
    const std::string& initialWindowTitle();  // "CTInitialWindowTitle", "TestApp"
    const std::string& version();             // "CFBundleShortVersionString", "1.0"
    const std::string& namespaceURI();        // "CTNamespaceURI", the 2.7 namespace
    const std::string& appID();               // "CFBundleIdentifier", "com.korva.qor.TestApp"
    // "renderMode", default "auto"; "cpu" on the devices that
    // CTForceRenderModeCPUDevices lists. Decided on the first call.
    const std::string& renderMode();
    // A desktop shell's command line names the render mode in place of the
    // bundle's (and of the device list's).
    void overrideRenderMode(std::string mode) { m_renderMode = std::move(mode); }
    const std::string& softKeyboardBehavior();  // "CTSoftKeyboardBehavior", "pan"
    const std::string& displayMode();           // "CTRequestedDisplayResolution", "standard"
    int32_t incomingDebugPort();                // "incomingDebugPort", -1
    int32_t maxSWFMajorVersion();               // "CTMaxSWFMajorVersion", 23
    bool autoOrients();                         // "CTAutoOrients", false
    bool wantsFullScreen();                     // "UIStatusBarHidden", true
    bool resolveURLAgainstRootSWF();            // "CTResolveURLAgainstRootSWF", false
    bool wantsTextureUploadTracking();          // "CTTextureUploadTracking", false
    bool debugMode();                           // "DebugMode", false
    bool enablePingback();                      // "EnablePingback", false
    bool exitsOnSuspend();                      // "UIApplicationExitsOnSuspend", false
    bool initialWindowVisible() const { return false; }

    // ---- Settings without a default (null while the bundle has none) ----
    const std::string* debugHost();                   // "DebugHost"
    const std::string* forceRenderModeCPUDevices();   // "CTForceRenderModeCPUDevices"
    const std::string* displayModeExcludedDevices();  // "CTDisplayResolutionExcludedDevices"
    // "Extensions": the extension ids (the strings of the array).
    const std::vector<std::string>* extensions();
    // "UIBackgroundModes": the modes the application runs on in the
    // background ("audio", "location"...); null without the key.
    const std::vector<std::string>* backgroundModes();

    // ---- Derived settings, decided on the first call ----
    bool wantsLandscape();         // "CTAspectRatio" is "landscape"
    bool wantsPortrait();          // "CTAspectRatio" is "portrait"
    bool hasDefaultOrientation();  // "UIInterfaceOrientation" is present
    bool isPadDevice();            // the device's model is "iPad"

    // ---- Launch images (CTAppDescriptorLaunchImages.cpp) ----
    // Chosen from the bundle's PNG files by device model, screen height and
    // orientation; null where the bundle has no such file.
    // The device's model as file names carry it: "ipad", "iphone", "ipod",
    // else the model in lower case.
    std::string deviceModelSuffix();
    // "UILaunchImageFile~<model>", else "UILaunchImageFile" or "Default",
    // with "-568h" on a phone or pod whose screen is 568 points high.
    std::string launchImageFileBase();
    // The base name with ".png".
    std::shared_ptr<const ioskit::Image> defaultImage();
    // The file "<base>-<suffix>.png". Where it is missing and `doFallback`
    // is set: the fallback suffix's file (didFallback 1), and where there
    // is none, the default image (didFallback 2); else didFallback 0.
    std::shared_ptr<const ioskit::Image> defaultImageForOrientationSuffix(const std::string& suffix,
                                                                           const std::string* fallback,
                                                                           bool doFallback, int32_t* didFallback);
    // What the launch shows.
    std::shared_ptr<const ioskit::Image> currentLaunchImage();
    // The variant of "UIInterfaceOrientation" (its value without
    // "UIInterfaceOrientation"), turned right when landscape is wanted.
    std::shared_ptr<const ioskit::Image> launchImageForDescriptorOrientation();
    // The image for a device orientation, turned to stand upright.
    std::shared_ptr<const ioskit::Image> defaultImageForDeviceOrientation(int32_t orientation);

    // ---- Launch values ----
    std::vector<std::string> args() const;
    void setArgs(std::vector<std::string> args);
    std::optional<std::string> urlToOpen() const;
    void setUrlToOpen(std::optional<std::string> url);
    std::optional<std::string> sourceApp() const;
    void setSourceApp(std::optional<std::string> application);
    std::optional<std::string> annotation() const;
    void setAnnotation(std::optional<std::string> annotation);
    std::optional<ioskit::PropertyListValue> notificationPayload() const;
    void setNotificationPayload(std::optional<ioskit::PropertyListValue> payload);

private:
    using StringField = std::optional<std::string> CTAppDescriptor::*;
    using NumberField = int32_t CTAppDescriptor::*;
    enum class Reading { Boolean, Integer };
    static constexpr int32_t kNotRead = -1;

    // The active descriptor (falls back to `defaults`), or with null the
    // default descriptor, filled with the defaults.
    explicit CTAppDescriptor(CTAppDescriptor* defaults);

    // The string under the key, else the default descriptor's value (which
    // may be none: then the key is looked up again next time).
    const std::string* readString(StringField field, std::string_view key);
    const std::string& readStringWithDefault(StringField field, std::string_view key);
    // The number under the key, read as a boolean or an integer, else the
    // default descriptor's value.
    int32_t readNumber(NumberField field, std::string_view key, Reading reading);
    bool readFlag(NumberField field, std::string_view key) {
        return (readNumber(field, key, Reading::Boolean) & 0xFF) != 0;
    }
    using StringListField = std::optional<std::vector<std::string>> CTAppDescriptor::*;
    // The strings of the array under the key (others skipped); null
    // without an array there.
    const std::vector<std::string>* readStringList(StringListField field, std::string_view key);
    // The string under the key, while none has been found.
    const std::string* readOptionalString(StringField field, std::string_view key);
    // Whether the string under "CTAspectRatio" is `ratio`, kept in `field`.
    bool aspectRatioIs(NumberField field, std::string_view ratio);

    CTAppDescriptor* const m_defaults;

    std::optional<std::string> m_initialWindowContent;
    std::optional<std::string> m_initialWindowTitle;
    std::optional<std::string> m_version;
    std::optional<std::string> m_namespaceURI;
    std::optional<std::string> m_appID;
    std::optional<std::string> m_renderMode;
    std::optional<std::string> m_forceRenderModeCPUDevices;
    std::optional<std::string> m_softKeyboardBehavior;
    std::optional<std::string> m_debugHost;
    std::optional<std::string> m_displayMode;
    std::optional<std::string> m_displayModeExcludedDevices;
    int32_t m_incomingDebugPort = kNotRead;
    int32_t m_autoOrients = kNotRead;
    int32_t m_wantsLandscape = kNotRead;
    int32_t m_wantsPortrait = kNotRead;
    int32_t m_hasDefaultOrientation = kNotRead;
    int32_t m_wantsFullScreen = kNotRead;
    int32_t m_resolveURLAgainstRootSWF = kNotRead;
    int32_t m_maxSWFMajorVersion = kNotRead;
    int32_t m_wantsTextureUploadTracking = kNotRead;
    int32_t m_isPadDevice = kNotRead;
    int32_t m_debugMode = kNotRead;
    int32_t m_enablePingback = kNotRead;
    std::optional<std::vector<std::string>> m_extensions;
    std::optional<std::vector<std::string>> m_backgroundModes;
    int32_t m_exitsOnSuspend = kNotRead;

    mutable pthread_mutex_t m_launchLock = PTHREAD_MUTEX_INITIALIZER;
    std::vector<std::string> m_args;
    std::optional<std::string> m_urlToOpen;
    std::optional<std::string> m_annotation;
    std::optional<std::string> m_sourceApp;
    std::optional<ioskit::PropertyListValue> m_notificationPayload;
};
