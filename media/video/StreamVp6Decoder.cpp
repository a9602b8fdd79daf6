#include "media/video/StreamVp6Decoder.h"

#include "media/video/VideoFrameAllocator.h"
#include "media/video/kit/KitResult.h"
#include "media/video/kit/Vp6Decoder.h"
#include "net/stream/MediaSample.h"

namespace {

constexpr int32_t kStreamVp6Codec = 4;
constexpr int32_t kStreamVp6AlphaCodec = 5;
// The tag byte and the size adjustment before the frame data.
constexpr size_t kVp6LeadBytes = 2;
// With alpha, the colour frame's length before it.
constexpr size_t kVp6AlphaLengthBytes = 3;

bool isVp6ColourKeyFrame(const uint8_t* frame, size_t length) {
    return length > 0 && (frame[0] & 0x80) == 0;
}

}  // namespace

StreamVp6Decoder::~StreamVp6Decoder() {
    Vp6Decoder::destroy(m_alpha);
    Vp6Decoder::destroy(m_colour);
}

bool StreamVp6Decoder::openCodec() {
    m_hasAlpha = info().videoCodec == kStreamVp6AlphaCodec;
    return info().videoCodec == kStreamVp6Codec || m_hasAlpha;
}

int StreamVp6Decoder::describeCodec(std::string& out) {
    out = "Software,VP6,On2,,";
    return 1;
}

bool StreamVp6Decoder::takeDisplaySize(Vp6Decoder* instance, const uint8_t* frame, size_t length) {
    int32_t width = 0;
    int32_t height = 0;
    if (Vp6Decoder::parseHeader(instance, frame, length, width, height) != kit::kOk)
        return false;
    m_displayWidth = width - m_horizontalAdjustment;
    m_displayHeight = height - m_verticalAdjustment;
    return true;
}

bool StreamVp6Decoder::decodePacket(const MediaSample& sample, DecodedVideoFrame& frame) {
    const uint8_t* data = sample.data;
    // Too short to hold the lead bytes (and the alpha offset) is no frame.
    if (data == nullptr || sample.length < kVp6LeadBytes + (m_hasAlpha ? kVp6AlphaLengthBytes : 0))
        return false;
    const size_t length = sample.length - kVp6LeadBytes;
    m_horizontalAdjustment = data[1] >> 4;
    m_verticalAdjustment = data[1] & 0x0F;
    const int32_t deblocking = info().deblocking();
    size_t offset = 0;
    size_t colourLength = length;
    if (m_hasAlpha) {
        const size_t n = size_t(data[2]) << 16 | size_t(data[3]) << 8 | data[4];
        // The alpha offset's own bytes are there (the check above): what
        // follows them must hold the colour frame.
        if (length - kVp6AlphaLengthBytes < n)
            return false;
        if (m_alpha == nullptr && (m_alpha = Vp6Decoder::create()) == nullptr)
            return false;
        Vp6Decoder::setPostProcessing(m_alpha, deblocking, false);
        const uint8_t* alphaFrame = data + kVp6LeadBytes + kVp6AlphaLengthBytes + n;
        const size_t alphaLength = length - n - kVp6AlphaLengthBytes;
        if (isVp6ColourKeyFrame(data + kVp6LeadBytes + kVp6AlphaLengthBytes, n) && !takeDisplaySize(m_alpha, alphaFrame, alphaLength))
            return false;
        if (Vp6Decoder::decode(m_alpha, alphaFrame, alphaLength) != kit::kOk ||
            Vp6Decoder::render(m_alpha, nullptr, m_displayWidth, m_displayHeight, nullptr, nullptr) != kit::kOk)
            return false;
        offset = kVp6AlphaLengthBytes;
        colourLength = n;
    }
    if (m_colour == nullptr) {
        if ((m_colour = Vp6Decoder::create()) == nullptr)
            return false;
        Vp6Decoder::setPostProcessing(m_colour, -1, false);
    }
    Vp6Decoder::setPostProcessing(m_colour, deblocking, false);
    const uint8_t* colourFrame = data + kVp6LeadBytes + offset;
    if (isVp6ColourKeyFrame(colourFrame, colourLength)) {
        // An alpha frame has its colour frame's size: its header once more.
        const bool sized = m_hasAlpha ? takeDisplaySize(m_colour, colourFrame + colourLength, length - offset - colourLength)
                                      : takeDisplaySize(m_colour, colourFrame, colourLength);
        if (!sized)
            return false;
    }
    Vp6Decoder::attachAlpha(m_colour, m_hasAlpha ? m_alpha : nullptr);
    if (Vp6Decoder::decode(m_colour, colourFrame, colourLength) != kit::kOk ||
        Vp6Decoder::render(m_colour, nullptr, m_displayWidth, m_displayHeight, nullptr, nullptr) != kit::kOk)
        return false;
    if (m_displayWidth <= 0 || m_displayHeight <= 0 || !delivers(sample.timestamp))
        return false;
    DecodedVideoFrame::fillFromDecoder(frame, Vp6Decoder::getPicture(m_colour), *allocator(), m_displayWidth,
                                       m_displayHeight, true);
    frame.width = m_displayWidth;
    frame.height = m_displayHeight;
    frame.time = int32_t(sample.timestamp);
    countFrame();
    return true;
}
