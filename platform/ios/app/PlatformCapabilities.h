// The values of the Capabilities class on this device, the server string
// and the version-check query built from them, and the screen's dots per
// inch. All come from the device profile, the shell's screen scale and the
// preferred languages; the language code is computed once per process.
#pragma once

#include <cstdint>
#include <string>

struct CapabilityValues {
    std::string manufacturer;
    int32_t screenResolutionX = 0;
    int32_t screenResolutionY = 0;
    std::string screenColor;
    int32_t pixelAspectRatio = 1;
    std::string os;
    std::string cpuArchitecture;
    std::string language;
    bool hasIME = false;
    bool supports32BitProcesses = true;
    bool supports64BitProcesses = false;
    int32_t screenDPI = 0;
    // The touch screen's kind: 1 fingers, 2 a stylus, 0 none; the phone's
    // screen takes fingers.
    int32_t touchscreenKind = 1;
};

// 326 (264 on a pad) where the system is 4 or later and both the screen and
// the shell draw at scale 2; else 163 (132 on a pad).
int32_t getScreenDPI();
// The values for content of the SWF version: its manufacturer name changes
// after SWF 8.
CapabilityValues getCapabilityValues(int32_t contentVersion);
// The runtime's language code, from the first preferred language; kept for
// the process.
const char* getLanguageCode();
void resetLanguageCodeForTesting();
// System name, system version and machine, separated by single spaces
// (empty parts skipped); escaped, everything but "-", ".", digits and ASCII
// letters is percent-encoded.
std::string getOSString(bool escaped);
// Appends "&M=...&R=WxH&COL=...&AR=...&OS=...&ARCH=...&L=...&IME=...&PR32=...
// &PR64=..." and "&LS=" with the preferred languages.
void appendServerString(std::string& out, int32_t contentVersion);
// Appends the runtime part of a version-check query.
void appendRuntimeQuery(std::string& out);
