// PlatformCamera: the platform's side of one camera, the object that talks
// to the capture hardware. It owns the camera's CoreCamera, which calls
// back into it to start and stop capture, to learn the modes the hardware
// offers and to copy frames out.
#pragma once

#include <cstdint>
#include <string>

class CoreCamera;
class SBitmapCore;
struct CameraMode;

// A rectangle of a frame in pixels, already cut to the frame: x in
// [xmin, xmax), y in [ymin, ymax), y counted from the top.
struct CameraPixelRect {
    int32_t xmin = 0;
    int32_t xmax = 0;
    int32_t ymin = 0;
    int32_t ymax = 0;
};

class PlatformCamera {
public:
    virtual ~PlatformCamera() = default;

    // The camera's display name.
    virtual std::string name() = 0;
    // "front", "back" or "unknown".
    virtual const char* position() = 0;
    // Prepares the hardware before start / releases it after stop.
    virtual void open() = 0;
    virtual void close() = 0;
    // Begins delivering frames in the CoreCamera's chosen mode and rate.
    virtual void start() = 0;
    // Ends frame delivery: when it returns, no frame arrives any more.
    virtual void stop(int flag) = 0;
    // Fills or updates the CoreCamera's mode list for a request.
    virtual void prepareModes(const CameraMode& request) = 0;
    // Copies the newest platform frame into frame buffer `buffer`.
    virtual void copyLatestFrame(int32_t buffer) = 0;
    // Copies frame buffer `buffer` into the bitmap, top-left aligned, the
    // smaller of the two sizes.
    virtual void copyToBitmap(int32_t buffer, SBitmapCore& bitmap) = 0;
    // Writes the rectangle of frame buffer `buffer` as 0xAARRGGBB values, row
    // by row from its top; answers 1.
    virtual int copyRectToPixels(int32_t buffer, const CameraPixelRect& rect, uint32_t* out) = 0;
    // A load figure 0..100 that steers the capture rate.
    virtual int32_t cpuLoad() = 0;
    // Gives up the processor once (at the start of every frame pump).
    virtual void yield() = 0;

    virtual CoreCamera& camera() = 0;
};
