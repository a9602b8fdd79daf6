// The administrator's settings (the system-wide configuration file) that
// the player's URL and security rules read. The reader of that file comes
// with the settings store; until then every value is 0 unless the embedder
// (or a test) sets it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AdministratorSettings {
    // "LegacyDomainMatching": how SWF 6 and earlier content matches domains
    // of later content (0 ask, 1 allow, 2 deny, 3 allow without asking).
    int32_t legacyDomainMatching = 0;
    // "OverrideUserInvokedActions": requests that need a user action pass
    // without one.
    bool overrideUserInvokedActions = false;
    // "LocalFileReadDisable": content may not read local files.
    bool localFileReadDisable = false;
    // "FileUploadDisable": FileReference may not browse, upload or load,
    // unless the caller's host is one of "FileUploadEnabledDomain" (a load
    // is refused whatever the list holds).
    bool fileUploadDisable = false;
    std::vector<std::string> fileUploadEnabledDomains;
    // "FileDownloadDisable": FileReference may not download, unless the
    // caller's host is one of "FileDownloadEnabledDomain", nor save.
    bool fileDownloadDisable = false;
    std::vector<std::string> fileDownloadEnabledDomains;
    // "DisableDeviceFontEnumeration": content outside the application and
    // trusted sandboxes may not list the device fonts.
    bool disableDeviceFontEnumeration = false;
    // "AVHardwareDisable": content may not use the camera and microphone.
    bool avHardwareDisable = false;
    // "ScriptStuckTimeout": when 1 or more, the script time-out in ms
    // whatever content asks.
    int32_t scriptStuckTimeout = 0;
    // "DisableAVM1Loading": when configured (not -1), 1 refuses loads of
    // legacy content whatever content asks.
    int32_t disableAVM1Loading = -1;
    // "AssetCacheSize": when configured (not -1), the signed-library
    // cache's limit in MiB whatever the user set.
    int32_t assetCacheSize = -1;
    // "RTMFPTURNProxy": the relay (TURN) host peer-to-peer connections
    // reach other peers through; empty for none.
    std::string rtmfpTurnProxy;
};
