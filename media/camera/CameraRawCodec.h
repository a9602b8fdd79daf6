// CameraRawCodec: the display codec of camera pictures shown as they are:
// the video nodes of a camera's Videos take it as their pixel source, and
// each drawn frame is copied from the camera's frame buffer into its
// bitmap. It decodes no messages.
#pragma once

#include <memory>

#include "media/video/VideoCodec.h"

class PlatformCamera;

class CameraRawCodec final : public VideoCodec {
public:
    explicit CameraRawCodec(std::shared_ptr<ActiveVideos> videos) : VideoCodec(std::move(videos), 0) {}

    int32_t codecId(int32_t index) const override { return index == 0 ? 0 : -1; }
    bool decodeTag(SObject*, const uint8_t*, size_t, bool, bool) override { return false; }
    bool decodeFrame(SObject*, const uint8_t*, size_t) override { return false; }
    bool checkFrame(SObject*, const uint8_t*, size_t) override { return false; }
    YuvPicture softwareDecoder() const override { return {}; }
    bool describeCodec(std::string& out) const override;

    // Sizes the node's output to the camera and copies frame buffer
    // `buffer` into it; false when the frame goes nowhere.
    bool showFrame(SObject* node, PlatformCamera& camera, int32_t buffer, int32_t width, int32_t height);
};
