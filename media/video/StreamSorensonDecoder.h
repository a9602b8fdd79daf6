// StreamSorensonDecoder: Sorenson H.263 (codec 2) of a stream through the
// codec kit, one kit instance of the picture's size. A stream that announces
// no size starts at 320 x 240 and takes the first picture's size. The kit's
// shared tables are held while the decoder lives and given up when memory
// runs out.
#pragma once

#include "media/video/StreamVideoDecoder.h"
#include "memory/MemoryStatus.h"

class SorensonDecoder;

// The kit's deblocking option for a stream's deblocking level 0..7: 0 the
// stream's choice, 1 off, 2 on.
constexpr int32_t sorensonDeblockingOption(int32_t level) {
    return level == 0 ? 0 : level == 1 ? 1 : 2;
}

class StreamSorensonDecoder final : public StreamVideoDecoder, private TXgc::MemoryStatusListener {
public:
    static StreamVideoDecoder* make() { return new StreamSorensonDecoder(); }
    int describeCodec(std::string& out) override;

    // The size of the kit instance (0 x 0 before open).
    int32_t instanceWidth() const { return m_width; }
    int32_t instanceHeight() const { return m_height; }

private:
    StreamSorensonDecoder();
    ~StreamSorensonDecoder() override;
    bool openCodec() override;
    bool decodePacket(const MediaSample& sample, DecodedVideoFrame& frame) override;
    void memoryStatusChange(TXgc::MemoryStatus oldStatus, TXgc::MemoryStatus newStatus) override;
    void createInstance(int32_t width, int32_t height);
    void destroyInstance();

    SorensonDecoder* m_instance = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
