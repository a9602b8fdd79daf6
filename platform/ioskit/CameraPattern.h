// CameraPattern: what the stand-in's cameras see. Tests may queue frames of
// their own (any size or pixel format), which the next captures deliver in
// order; without them a session captures the synthetic pattern:
// - eight vertical bars, left to right white, yellow, cyan, green, magenta,
//   red, blue, black;
// - a 16 x 16 grey (0x80) block, its top at height / 2 - 8, moving 4 pixels
//   right per frame (left edge (4 x frame) mod (width - 16));
// - the frame number's low 16 bits along the top 4 rows, bit i a 4 x 4 cell
//   at x = 4i, white when set, black when clear.
// Every pixel is opaque.
#pragma once

#include <cstdint>

#include "platform/ioskit/PixelBuffer.h"

namespace ioskit {

PixelBufferRef makeCameraPattern(int32_t width, int32_t height, uint32_t frameNumber);
// The pattern's pixel as 0xAARRGGBB.
uint32_t cameraPatternPixel(int32_t width, int32_t height, uint32_t frameNumber, int32_t x, int32_t y);

// The frames the next captures deliver, before the pattern comes back.
void queueCameraFrame(PixelBufferRef frame);
void clearQueuedCameraFrames();
// The next queued frame, or null.
PixelBufferRef takeQueuedCameraFrame();

}  // namespace ioskit
