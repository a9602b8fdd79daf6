// PlayerCapabilities: how the player describes itself to content, as the
// members of the legacy "capabilities" object and as the compact server
// string. The fixed values of this system are the defaults; the player
// completes the ones that depend on its settings and screen.
#pragma once

#include <cstdint>

struct PlayerCapabilities {
    const char* version = "IOS 12,0,0,62";
    bool hasAudio = true;
    bool hasStreamingAudio = true;
    bool hasStreamingVideo = true;
    bool hasEmbeddedVideo = true;
    bool hasMP3 = true;
    bool hasAudioEncoder = true;
    bool hasVideoEncoder = true;
    bool hasAccessibility = false;
    bool hasPrinting = false;
    bool hasScreenPlayback = false;
    bool hasScreenBroadcast = false;
    bool isDebugger = false;
    const char* playerType = "Desktop";
    bool avHardwareDisable = false;
    bool localFileReadDisable = false;
    bool windowlessDisable = true;
    bool hasTLS = true;
    bool isEmbeddedInPellarin = false;
    const char* maxLevelIDC = "5.1";
    uint32_t screenDPI = 72;
};
