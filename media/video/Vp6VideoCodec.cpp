#include "media/video/Vp6VideoCodec.h"

#include "content/SCharacter.h"
#include "display/SObject.h"
#include "media/video/kit/KitResult.h"

namespace {

constexpr int32_t kLargestVp6Side = 32766;
constexpr int32_t kVp6AlphaCodec = 5;
constexpr size_t kVp6AlphaOffsetBytes = 3;

int32_t vp6DeblockingSetting(SObject* node) {
    const SCharacter* video = node != nullptr ? node->character() : nullptr;
    return video != nullptr ? (video->videoDeblocking >> 1) & 7 : -1;
}

bool isVp6KeyFrame(const uint8_t* frame, size_t length) {
    return frame != nullptr && length > 0 && (frame[0] & 0x80) == 0;
}

uint32_t vp6AlphaOffset(const uint8_t* data) {
    return uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2];
}

}  // namespace

Vp6VideoCodec::~Vp6VideoCodec() {
    Vp6Decoder::destroy(m_alpha);
    Vp6Decoder::destroy(m_colour);
}

bool Vp6VideoCodec::describeCodec(std::string& out) const {
    out = "Software,VP6,On2,,";
    return true;
}

bool Vp6VideoCodec::checkFrame(SObject* node, const uint8_t* data, size_t length) {
    const SCharacter* video = node != nullptr ? node->character() : nullptr;
    if (video != nullptr && video->videoCodec == kVp6AlphaCodec)
        return length > kVp6AlphaOffsetBytes &&
               isVp6KeyFrame(data + kVp6AlphaOffsetBytes, length - kVp6AlphaOffsetBytes);
    return isVp6KeyFrame(data, length);
}

bool Vp6VideoCodec::decodeTag(SObject* node, const uint8_t* payload, size_t length, bool allowExternalFrame,
                              bool skipDraw) {
    if (payload == nullptr || length < 2 || payload[0] < 16)
        return false;
    m_horizontalAdjustment = payload[1] >> 4;
    m_verticalAdjustment = payload[1] & 0x0F;
    return decodeData(node, payload + 2, length - 2, (payload[0] & 0x0F) == kVp6AlphaCodec,
                      allowExternalFrame, skipDraw);
}

bool Vp6VideoCodec::decodeFrame(SObject* node, const uint8_t* data, size_t length) {
    const SCharacter* video = node != nullptr ? node->character() : nullptr;
    if (video == nullptr)
        return false;
    m_displayWidth = (video->bounds.xmax - video->bounds.xmin) / 20;
    m_displayHeight = (video->bounds.ymax - video->bounds.ymin) / 20;
    m_horizontalAdjustment = -1;
    m_verticalAdjustment = -1;
    return decodeData(node, data, length, video->videoCodec == kVp6AlphaCodec, true, false);
}

bool Vp6VideoCodec::takeDisplaySize(Vp6Decoder* instance, const uint8_t* frame, size_t length) {
    int32_t width = 0;
    int32_t height = 0;
    if (Vp6Decoder::parseHeader(instance, frame, length, width, height) != kit::kOk)
        return false;
    width -= m_horizontalAdjustment;
    height -= m_verticalAdjustment;
    // A size the adjustment eats up, or one too large, fails the frame
    // before anything is sized.
    if (width <= 0 || height <= 0 || width > kLargestVp6Side || height > kLargestVp6Side)
        return false;
    m_displayWidth = width;
    m_displayHeight = height;
    return true;
}

bool Vp6VideoCodec::decodeData(SObject* node, const uint8_t* data, size_t length, bool alpha,
                               bool allowExternalFrame, bool skipDraw) {
    if (data == nullptr)
        return false;
    const bool adjustmentKnown = m_horizontalAdjustment >= 0 || m_verticalAdjustment >= 0;
    const int32_t deblocking = vp6DeblockingSetting(node);
    size_t offset = 0;
    size_t colourLength = length;
    if (alpha) {
        if (length < kVp6AlphaOffsetBytes)
            return false;
        const size_t split = vp6AlphaOffset(data);
        if (length < split + kVp6AlphaOffsetBytes)
            return false;
        if (m_alpha == nullptr && (m_alpha = Vp6Decoder::create()) == nullptr)
            return false;
        Vp6Decoder::setPostProcessing(m_alpha, deblocking, false);
        const uint8_t* alphaFrame = data + kVp6AlphaOffsetBytes + split;
        const size_t alphaLength = length - split - kVp6AlphaOffsetBytes;
        if (adjustmentKnown && isVp6KeyFrame(data + kVp6AlphaOffsetBytes, split) &&
            !takeDisplaySize(m_alpha, alphaFrame, alphaLength))
            return false;
        if (Vp6Decoder::decode(m_alpha, alphaFrame, alphaLength) != kit::kOk ||
            Vp6Decoder::render(m_alpha, nullptr, m_displayWidth, m_displayHeight, nullptr, nullptr) !=
                kit::kOk)
            return false;
        offset = kVp6AlphaOffsetBytes;
        colourLength = split;
    } else {
        Vp6Decoder::destroy(m_alpha);
        m_alpha = nullptr;
    }
    if (m_colour == nullptr) {
        if ((m_colour = Vp6Decoder::create()) == nullptr)
            return false;
        Vp6Decoder::setPostProcessing(m_colour, -1, false);
        setColorSpace(0, false);
    }
    if (node != nullptr)
        Vp6Decoder::setPostProcessing(m_colour, deblocking, false);
    const uint8_t* colourFrame = data + offset;
    if (adjustmentKnown && isVp6KeyFrame(colourFrame, colourLength)) {
        // An alpha frame has its colour frame's size: its header once more.
        const bool sized =
            alpha ? takeDisplaySize(m_colour, data + offset + colourLength, length - offset - colourLength)
                  : takeDisplaySize(m_colour, colourFrame, colourLength);
        if (!sized)
            return false;
    }
    Vp6Decoder::attachAlpha(m_colour, m_alpha);
    if (Vp6Decoder::decode(m_colour, colourFrame, colourLength) != kit::kOk)
        return false;
    const bool draws = !skipDraw && bitmapOf(node) != nullptr;
    SBitmapCore* target =
        draws ? prepareOutput(node, m_displayWidth, m_displayHeight, alpha, allowExternalFrame) : nullptr;
    if (target != nullptr) {
        target->lockBits(true);
        const PixelTarget pixels{3, target->width(),    target->height(),
                                 0, target->rowBytes(), target->lockedBits()};
        const int32_t result = Vp6Decoder::render(m_colour, pixels.pixels != nullptr ? &pixels : nullptr,
                                                  m_displayWidth, m_displayHeight, nullptr, nullptr);
        target->unlockBits();
        if (result != kit::kOk)
            return false;
    } else if (Vp6Decoder::render(m_colour, nullptr, m_displayWidth, m_displayHeight, nullptr, nullptr) !=
               kit::kOk) {
        return false;
    }
    if (draws)
        showPicture(node);
    countFrame();
    return true;
}
