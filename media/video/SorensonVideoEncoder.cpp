#include "media/video/SorensonVideoEncoder.h"

#include <cstring>

#include "media/video/kit/KitResult.h"
#include "media/video/kit/SorensonDecoder.h"
#include "net/stream/MediaMessage.h"
#include "player/CorePlayer.h"

SorensonVideoEncoder::SorensonVideoEncoder(CorePlayer* player) : m_player(player) {}

SorensonVideoEncoder::~SorensonVideoEncoder() {
    if (m_encoder != nullptr)
        SorensonEncoder::destroy(m_encoder);
    if (m_tablesTaken) {
        SorensonDecoder::releaseTables();
        SorensonEncoder::releaseTables();
    }
}

void SorensonVideoEncoder::setup(int32_t width, int32_t height, int32_t pixelFormat) {
    m_width = width;
    m_height = height;
    m_pixelFormat = pixelFormat;
    if (m_encoder != nullptr) {
        SorensonEncoder::destroy(m_encoder);
        m_encoder = nullptr;
    }
    m_output.reset();
    m_outputBytes = 0;
    if (!m_tablesTaken) {
        SorensonDecoder::acquireTables();
        SorensonEncoder::acquireTables();
        m_tablesTaken = true;
    }
    m_encoder = SorensonEncoder::create(width, height);
    m_frameCounter = 0;
    if (m_encoder == nullptr)
        return;
    EncoderParams params;
    SorensonEncoder::getParams(m_encoder, params);
    params.words[1] = params.words[4] = params.words[6] = 1;
    params.words[2] = params.words[3] = params.words[5] = 0;
    SorensonEncoder::setParams(m_encoder, params);
    // Computed in 64 bits: a size the kit took never overflows the room.
    const int64_t rowRoom = (int64_t(width) * 4 + 60) & ~int64_t(63);
    const int64_t rows = (int64_t(height) + 15) & ~int64_t(15);
    m_outputBytes = size_t(rowRoom * rows + 1024);
    m_output.reset(new uint8_t[m_outputBytes]);
    const bool fourBytes = pixelFormat == 4;
    m_image.format = fourBytes ? 3 : 2;
    m_image.width = width;
    m_image.height = height;
    m_image.bottomUp = true;
    m_image.stride = width * (fourBytes ? 4 : 3);
}

MediaMessage* SorensonVideoEncoder::encode(const EncoderFrame& frame, int32_t* statistic) {
    if (frame.pixels == nullptr)
        return nullptr;
    if (frame.width != m_width || frame.height != m_height || frame.pixelFormat != m_pixelFormat)
        setup(frame.width, frame.height, frame.pixelFormat);
    if (m_output == nullptr) {
        *statistic = 0;
        return nullptr;
    }
    const CameraSettings& settings = *frame.settings;
    if (settings.bandwidth != m_lastBandwidth || settings.quality != m_lastQuality) {
        m_lastBandwidth = settings.bandwidth;
        m_lastQuality = settings.quality;
        if (settings.quality >= 1) {
            m_quality = settings.quality;
            m_targetBytes = 0;
        } else {
            m_quality = 0;
            m_targetBytes = frame.frameRate > 0 ? int32_t(float(settings.bandwidth) / frame.frameRate) : 0;
        }
    }
    const bool keyFrame = m_frameCounter == 0;
    const int32_t interval = settings.keyFrameInterval > 0 ? settings.keyFrameInterval : 1;
    m_frameCounter = (m_frameCounter + 1) % interval;

    m_image.pixels = frame.pixels;
    EncodedFrame result;
    const int32_t status = SorensonEncoder::encode(m_encoder, m_image, keyFrame, m_targetBytes, m_quality,
                                                   frame.frameRate, m_output.get(), m_outputBytes, result);
    const bool coded = status == kit::kOk && result.bytes > 0;
    if (coded)
        m_lastStatistic = result.statistic;
    *statistic = m_lastStatistic;
    const size_t size = coded ? result.bytes : 0;
    uint8_t frameByte = 0x02;
    switch (coded ? result.pictureType : 0) {
    case 0: frameByte = 0x12; break;
    case 1: frameByte = 0x22; break;
    case 2: frameByte = 0x32; break;
    default: break;
    }

    if (settings.bandwidth >= 1 && settings.quality >= 1) {
        if (m_history.rates().valuePerSecond > double(settings.bandwidth)) {
            m_history.add(0, frame.frameRate);
            m_frameCounter = 0;
            return nullptr;
        }
        m_history.add(uint32_t(size), frame.frameRate);
    } else {
        m_history.clear();
    }

    MediaMessage* message = MediaMessage::create(uint32_t(size + 1));
    if (!message->setLength(uint32_t(size + 1))) {
        MediaMessage::release(message);
        return nullptr;
    }
    message->setType(MediaMessage::kTypeVideo);
    message->setTimestamp(uint32_t(m_player != nullptr ? m_player->getTimeMs() : 0));
    message->data()[0] = frameByte;
    if (size > 0)
        std::memcpy(message->data() + 1, m_output.get(), size);
    return message;
}
