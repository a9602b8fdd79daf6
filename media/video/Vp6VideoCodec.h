// Vp6VideoCodec: the codec of VP6 video (codec 4) and VP6 with alpha
// (codec 5) through the codec kit: a colour instance and, for alpha, an
// alpha instance whose luma becomes the picture's alpha. The display size
// comes from key-frame headers less the stream's size adjustment, or, for
// a timeline's embedded frames, from the video character's bounds.
//
// Every frame is decoded on the calling thread: nothing would hand frames
// to a worker, so none is started.
#pragma once

#include "media/video/VideoCodec.h"
#include "media/video/kit/Vp6Decoder.h"

class Vp6VideoCodec final : public VideoCodec {
public:
    // A node given is asked for a hardware decoder first (no creator
    // gives one).
    Vp6VideoCodec(std::shared_ptr<ActiveVideos> videos, int32_t tag, SObject* node = nullptr)
        : VideoCodec(std::move(videos), tag) {
        chooseDecoder(node, codecId(0));
    }
    ~Vp6VideoCodec() override;

    int32_t codecId(int32_t index) const override { return index == 0 ? 4 : index == 1 ? 5 : -1; }
    // The payload: video-tag byte, size adjustment, then the frame (with
    // its alpha offset for codec 5).
    bool decodeTag(SObject* node, const uint8_t* payload, size_t length, bool allowExternalFrame,
                   bool skipDraw) override;
    bool decodeFrame(SObject* node, const uint8_t* data, size_t length) override;
    // True when the colour frame is a key frame.
    bool checkFrame(SObject* node, const uint8_t* data, size_t length) override;
    YuvPicture softwareDecoder() const override { return Vp6Decoder::getPicture(m_colour); }
    bool describeCodec(std::string& out) const override;

    int32_t displayWidth() const { return m_displayWidth; }
    int32_t displayHeight() const { return m_displayHeight; }

private:
    // allowExternalFrame: on a gpu display context the frame may go to
    // the GPU unconverted (embedded frames may; a stream says).
    bool decodeData(SObject* node, const uint8_t* data, size_t length, bool alpha, bool allowExternalFrame,
                    bool skipDraw);
    // Sets the display size from a key frame's header less the adjustment;
    // false for a header that cannot be read or a size that cannot be.
    bool takeDisplaySize(Vp6Decoder* instance, const uint8_t* frame, size_t length);

    Vp6Decoder* m_colour = nullptr;
    Vp6Decoder* m_alpha = nullptr;
    int32_t m_displayWidth = 0;
    int32_t m_displayHeight = 0;
    // -1: unknown (embedded frames: the size is the character's).
    int32_t m_horizontalAdjustment = -1;
    int32_t m_verticalAdjustment = -1;
};
