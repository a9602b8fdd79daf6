// CameraSettings: what a camera's encoders read of its settings, as one
// record: frames between key frames, bytes a second the encoder may use (0:
// no limit), the activity threshold and its time-out, and the picture
// quality (0: the bandwidth decides).
#pragma once

#include <cstdint>

struct CameraSettings {
    int32_t keyFrameInterval = 0;
    int32_t bandwidth = 0;
    int32_t motionLevel = 0;
    int32_t motionTimeout = 0;
    int32_t quality = 0;
};
