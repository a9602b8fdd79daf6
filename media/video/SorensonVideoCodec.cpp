#include "media/video/SorensonVideoCodec.h"

#include "content/SCharacter.h"
#include "display/SObject.h"
#include "media/video/kit/KitResult.h"
#include "memory/GCHeap.h"

namespace {

// Picture sizes from this up are refused.
constexpr int32_t kLargestSorensonSide = 32766;

// The node's deblocking setting (0..7) as the kit's option: 0 the
// stream's choice, 1 off, 2 on.
int32_t sorensonDeblockingOption(SObject* node) {
    const SCharacter* video = node != nullptr ? node->character() : nullptr;
    const int32_t setting = video != nullptr ? (video->videoDeblocking >> 1) & 7 : 0;
    return setting <= 1 ? setting : 2;
}

}  // namespace

SorensonVideoCodec::SorensonVideoCodec(std::shared_ptr<ActiveVideos> videos, int32_t tag, SObject* node)
    : VideoCodec(std::move(videos), tag) {
    chooseDecoder(node, codecId(0));
    if (TXgc::GCHeap* heap = TXgc::GCHeap::instance())
        heap->addMemoryStatusListener(this);
    createDecoder(kFirstWidth, kFirstHeight);
}

SorensonVideoCodec::~SorensonVideoCodec() {
    destroyDecoder();
    if (TXgc::GCHeap* heap = TXgc::GCHeap::instance())
        heap->removeMemoryStatusListener(this);
}

void SorensonVideoCodec::createDecoder(int32_t width, int32_t height) {
    SorensonDecoder::acquireTables();
    m_decoder = SorensonDecoder::create(width, height);
    m_width = width;
    m_height = height;
    setColorSpace(0, false);
}

void SorensonVideoCodec::destroyDecoder() {
    if (m_decoder == nullptr)
        return;
    SorensonDecoder::destroy(m_decoder);
    m_decoder = nullptr;
    SorensonDecoder::releaseTables();
}

void SorensonVideoCodec::memoryStatusChange(TXgc::MemoryStatus, TXgc::MemoryStatus newStatus) {
    if (newStatus != TXgc::memoryStatusAbort)
        return;
    while (SorensonDecoder::dropSharedTables() > 0) {
    }
}

bool SorensonVideoCodec::describeCodec(std::string& out) const {
    out = "Software,Sorenson,Sorenson,,";
    return true;
}

bool SorensonVideoCodec::checkFrame(SObject*, const uint8_t* data, size_t length) {
    if (m_decoder == nullptr)
        return true;
    SorensonHeader header;
    return SorensonDecoder::parseHeader(m_decoder, data, length, header) != kit::kOk ||
           header.pictureType == 0;
}

bool SorensonVideoCodec::decodeTag(SObject* node, const uint8_t* payload, size_t length,
                                   bool allowExternalFrame, bool skipDraw) {
    if (payload == nullptr || length < 1 || payload[0] < 16)
        return false;
    return decodeData(node, payload + 1, length - 1, allowExternalFrame, skipDraw);
}

bool SorensonVideoCodec::decodeFrame(SObject* node, const uint8_t* data, size_t length) {
    return decodeData(node, data, length, true, false);
}

bool SorensonVideoCodec::decodeData(SObject* node, const uint8_t* data, size_t length,
                                    bool allowExternalFrame, bool skipDraw) {
    for (;;) {
        if (m_decoder == nullptr)
            return false;
        if (SorensonDecoder::setOption(
                m_decoder, {SorensonDecoder::kOptionDeblocking, sorensonDeblockingOption(node)}) != kit::kOk)
            return false;
        SorensonHeader header;
        SorensonDecoder::parseHeader(m_decoder, data, length, header);
        const bool draws = !skipDraw && bitmapOf(node) != nullptr;
        SBitmapCore* target =
            draws && header.width == m_width && header.height == m_height
                ? prepareOutput(node, header.width, header.height, false, allowExternalFrame)
                : nullptr;
        int32_t result;
        if (target != nullptr) {
            target->lockBits(true);
            const PixelTarget pixels{3, target->width(),    target->height(),
                                     0, target->rowBytes(), target->lockedBits()};
            result = SorensonDecoder::decode(m_decoder, data, length,
                                             pixels.pixels != nullptr ? &pixels : nullptr);
            target->unlockBits();
        } else {
            result = SorensonDecoder::decode(m_decoder, data, length, nullptr);
        }
        if (result == kit::kSizeChanged) {
            destroyDecoder();
            int32_t width = header.width;
            int32_t height = header.height;
            if (width > kLargestSorensonSide)
                height = 0;
            if (width > kLargestSorensonSide || height > kLargestSorensonSide || width <= 0 || height <= 0)
                return false;
            createDecoder(width, height);
            continue;
        }
        if (result != kit::kOk)
            return false;
        if (draws)
            showPicture(node);
        countFrame();
        return true;
    }
}
