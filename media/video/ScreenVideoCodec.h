// ScreenVideoCodec: the codec of screen video (codecs 3 and 6), decoded by
// our own ScreenVideoDecoder (inflating with zlib) straight into the node's
// bitmap, sized to the picture: screen video never goes to a GPU surface,
// but a stage video's host shows the bitmap's pixels through its plane.
//
// A SWF's embedded frames carry the screen-video packet without the
// video-tag byte a streamed frame starts with: the codec supplies it
// (every embedded frame stands as a key frame).
#pragma once

#include <cstdint>
#include <vector>

#include "media/video/ScreenVideoDecoder.h"
#include "media/video/VideoCodec.h"

class ScreenVideoCodec final : public VideoCodec {
public:
    ScreenVideoCodec(std::shared_ptr<ActiveVideos> videos, int32_t tag)
        : VideoCodec(std::move(videos), tag) {}

    int32_t codecId(int32_t index) const override { return index == 0 ? 3 : index == 1 ? 6 : -1; }
    bool decodeTag(SObject* node, const uint8_t* payload, size_t length, bool allowExternalFrame,
                   bool skipDraw) override;
    bool decodeFrame(SObject* node, const uint8_t* data, size_t length) override;
    bool checkFrame(SObject* node, const uint8_t* data, size_t length) override;
    // The picture lives in the bitmap only.
    YuvPicture softwareDecoder() const override { return {}; }

    // A frame as a stream delivers it (its video-tag byte first): decodes
    // and, unless skipDraw, paints (with a node, also into the plane of the
    // stage video it hosts). False for a frame refused or undecodable.
    bool decodeData(SObject* node, const uint8_t* data, size_t length, bool skipDraw);

private:
    ZlibScreenVideoDecoder m_decoder;
    std::vector<uint8_t> m_frame;
    // The bitmap pixels last painted: pixels made since get the whole
    // picture.
    uint32_t m_paintedGeneration = 0;
    bool m_painted = false;
};
