// CaptureDeviceProfile: a camera of the device profile, as the capture
// devices list it: its name, where it faces, and the session presets it
// supports.
#pragma once

#include <cstdint>
#include <string>

namespace ioskit {

// Capture device positions.
constexpr int32_t kCaptureDevicePositionUnspecified = 0;
constexpr int32_t kCaptureDevicePositionBack = 1;
constexpr int32_t kCaptureDevicePositionFront = 2;

enum class CaptureSessionPreset : uint32_t {
    Low = 1u << 0,          // 194 x 144
    Medium = 1u << 1,       // 480 x 360
    Vga640x480 = 1u << 2,   // 640 x 480
    Hd1280x720 = 1u << 3,   // 1280 x 720
};
constexpr uint32_t kAllCaptureSessionPresets = 0xF;

struct CaptureDeviceProfile {
    // Empty: the device has no localised name.
    std::string localizedName;
    int32_t position = kCaptureDevicePositionBack;
    // CaptureSessionPreset bits.
    uint32_t presets = kAllCaptureSessionPresets;
};

}  // namespace ioskit
