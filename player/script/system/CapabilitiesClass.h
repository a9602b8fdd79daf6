// CapabilitiesClass: the class object of zarvo.system.Capabilities, whose
// static natives read the members of the legacy System.capabilities object
// in the calling content's legacy world (the player fills them), with the
// calling content's security context entered. Each converts what it finds
// one way: a Boolean is true only for the legacy true, a String needs a
// legacy string, a Number a legacy number; anything else gives false, null
// or 0. Capabilities has no instances.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {

class CapabilitiesClass final : public Nerith::ClassClosure {
public:
    explicit CapabilitiesClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    static const uint32_t kScriptSlotOffset;

    // The names of the platform's touch-screen kinds: 1 "finger", 2
    // "stylus", anything else "none".
    static const char* touchscreenTypeName(int32_t kind);

    // ---- Natives (SecurityError 2000 when no content's code runs) ----
    bool get_isEmbeddedInPellarin();
    bool get_hasEmbeddedVideo();
    bool get_hasAudio();
    bool get_avHardwareDisable();
    bool get_hasAccessibility();
    bool get_hasAudioEncoder();
    bool get_hasMP3();
    bool get_hasPrinting();
    bool get_hasScreenBroadcast();
    bool get_hasScreenPlayback();
    bool get_hasStreamingAudio();
    bool get_hasStreamingVideo();
    bool get_hasVideoEncoder();
    bool get_isDebugger();
    bool get_localFileReadDisable();
    Nerith::String* get_language();
    Nerith::String* get_manufacturer();
    Nerith::String* get_os();
    Nerith::String* get_cpuArchitecture();
    Nerith::String* get_playerType();
    Nerith::String* get_serverString();
    Nerith::String* get_version();
    Nerith::String* get_screenColor();
    double get_pixelAspectRatio();
    double get_screenDPI();
    double get_screenResolutionX();
    double get_screenResolutionY();
    // The platform's touch-screen kind, named (needs no running content).
    Nerith::String* get_touchscreenType();
    bool get_hasIME();
    bool get_hasTLS();
    Nerith::String* get_maxLevelIDC();
    bool get_supports32BitProcesses();
    bool get_supports64BitProcesses();
    // The legacy number truncated to uint.
    uint32_t get__internal();
    // A new Array of the legacy list's string elements (others skipped), or
    // null when the member is not a list.
    Nerith::ScriptInstance* get_languages();
    // No multichannel audio format is supported.
    bool hasMultiChannelAudio(Nerith::String* type);

private:
    bool readBoolean(const char* name);
    Nerith::String* readString(const char* name);
    double readNumber(const char* name);
};
inline const uint32_t CapabilitiesClass::kScriptSlotOffset = sizeof(CapabilitiesClass);

}  // namespace PlayerScript
