// SorensonVideoCodec: the codec of Sorenson H.263 video (codec 2) through
// the codec kit. Its decoder instance is made for one picture size and
// made again when a frame announces another; on critical memory pressure
// the codec gives up the kit's shared bit-stream tables.
#pragma once

#include "media/video/VideoCodec.h"
#include "media/video/kit/SorensonDecoder.h"
#include "memory/MemoryStatus.h"

class SorensonVideoCodec final : public VideoCodec, public TXgc::MemoryStatusListener {
public:
    static constexpr int32_t kFirstWidth = 320;
    static constexpr int32_t kFirstHeight = 240;

    // A node given is asked for a hardware decoder first (no creator
    // gives one).
    SorensonVideoCodec(std::shared_ptr<ActiveVideos> videos, int32_t tag, SObject* node = nullptr);
    ~SorensonVideoCodec() override;

    int32_t codecId(int32_t index) const override { return index == 0 ? 2 : -1; }
    // The payload's first byte is the video-tag byte (frame type 0 refused).
    bool decodeTag(SObject* node, const uint8_t* payload, size_t length, bool allowExternalFrame,
                   bool skipDraw) override;
    bool decodeFrame(SObject* node, const uint8_t* data, size_t length) override;
    // True for an intra picture, an unreadable header, or no instance.
    bool checkFrame(SObject* node, const uint8_t* data, size_t length) override;
    YuvPicture softwareDecoder() const override { return SorensonDecoder::getPicture(m_decoder); }
    bool describeCodec(std::string& out) const override;
    void memoryStatusChange(TXgc::MemoryStatus oldStatus, TXgc::MemoryStatus newStatus) override;

    // The instance's picture size; 0 without an instance.
    int32_t decoderWidth() const { return m_decoder != nullptr ? m_width : 0; }
    int32_t decoderHeight() const { return m_decoder != nullptr ? m_height : 0; }

private:
    // allowExternalFrame: on a gpu display context the frame may go to
    // the GPU unconverted (embedded frames may; a stream says).
    bool decodeData(SObject* node, const uint8_t* data, size_t length, bool allowExternalFrame,
                    bool skipDraw);
    void createDecoder(int32_t width, int32_t height);
    void destroyDecoder();

    SorensonDecoder* m_decoder = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
