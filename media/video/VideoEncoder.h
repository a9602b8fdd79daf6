// VideoEncoder: what the camera's frame pump turns frames into video
// messages with, one per publishing stream and one for the loop-back
// preview.
//
// EncoderFrame: one camera frame as the pump hands it over: the camera's
// settings, the size and rate, and the pixels (rows bottom-up; 4 bytes a
// pixel for format 4, else 3), absent until a frame was captured.
#pragma once

#include <cstdint>

#include "media/camera/CameraSettings.h"

class MediaMessage;

struct EncoderFrame {
    const CameraSettings* settings = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    float frameRate = 0;
    const uint8_t* pixels = nullptr;
    int32_t pixelFormat = 4;
};

class VideoEncoder {
public:
    virtual ~VideoEncoder() = default;
    // The FLV codec id of the messages.
    virtual int32_t codecId() = 0;
    // A new message the caller owns, or null; `statistic` receives the
    // encoder's statistic (the last good one when this frame gave nothing).
    virtual MediaMessage* encode(const EncoderFrame& frame, int32_t* statistic) = 0;
    // The pump asks after every encode and stops when it answers false.
    virtual bool hasMoreOutput() { return false; }
};
