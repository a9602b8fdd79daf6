#include "media/video/StreamSorensonDecoder.h"

#include "media/video/VideoFrameAllocator.h"
#include "media/video/kit/KitResult.h"
#include "media/video/kit/SorensonDecoder.h"
#include "memory/GCHeap.h"
#include "net/stream/MediaSample.h"

namespace {

constexpr int32_t kStreamSorensonCodec = 2;
constexpr int32_t kSorensonDefaultWidth = 320;
constexpr int32_t kSorensonDefaultHeight = 240;
constexpr int32_t kSorensonLargestSide = 32766;

}  // namespace

StreamSorensonDecoder::StreamSorensonDecoder() {
    if (TXgc::GCHeap* heap = TXgc::GCHeap::instance())
        heap->addMemoryStatusListener(this);
    SorensonDecoder::acquireTables();
}

StreamSorensonDecoder::~StreamSorensonDecoder() {
    if (TXgc::GCHeap* heap = TXgc::GCHeap::instance())
        heap->removeMemoryStatusListener(this);
    destroyInstance();
    SorensonDecoder::releaseTables();
}

void StreamSorensonDecoder::createInstance(int32_t width, int32_t height) {
    m_instance = SorensonDecoder::create(width, height);
    m_width = m_instance != nullptr ? width : 0;
    m_height = m_instance != nullptr ? height : 0;
}

void StreamSorensonDecoder::destroyInstance() {
    SorensonDecoder::destroy(m_instance);
    m_instance = nullptr;
    m_width = 0;
    m_height = 0;
}

bool StreamSorensonDecoder::openCodec() {
    if (info().videoCodec != kStreamSorensonCodec)
        return false;
    const bool sized = info().width != 0 && info().height != 0;
    destroyInstance();
    createInstance(sized ? info().width : kSorensonDefaultWidth, sized ? info().height : kSorensonDefaultHeight);
    return true;
}

int StreamSorensonDecoder::describeCodec(std::string& out) {
    out = "Software,Sorenson,Sorenson,,";
    return 1;
}

bool StreamSorensonDecoder::decodePacket(const MediaSample& sample, DecodedVideoFrame& frame) {
    // The tag byte (frame type above the codec) says whether this is a
    // frame at all; the kit reads the bytes after the header.
    if (sample.data == nullptr || sample.length == 0 || sample.data[0] < 16 || sample.headerSize < 0 ||
        uint32_t(sample.headerSize) > sample.length)
        return false;
    const uint8_t* data = sample.data + sample.headerSize;
    const size_t length = sample.length - uint32_t(sample.headerSize);
    const int32_t d = info().deblocking();
    // A new size is taken once per sample: a second change is a broken one.
    for (int attempt = 0; attempt < 2; attempt++) {
        if (m_instance == nullptr)
            return false;
        if (SorensonDecoder::setOption(m_instance, {SorensonDecoder::kOptionDeblocking, sorensonDeblockingOption(d)}) !=
            kit::kOk)
            return false;
        SorensonHeader header;
        SorensonDecoder::parseHeader(m_instance, data, length, header);
        const int32_t result = SorensonDecoder::decode(m_instance, data, length, nullptr);
        if (result == kit::kSizeChanged && attempt == 0) {
            destroyInstance();
            if (header.width >= kSorensonLargestSide + 1)
                header.height = 0;
            if (header.width > kSorensonLargestSide || header.height > kSorensonLargestSide)
                return false;
            createInstance(header.width, header.height);
            continue;
        }
        if (result != kit::kOk)
            return false;
        if (delivers(sample.timestamp)) {
            DecodedVideoFrame::fillFromDecoder(frame, SorensonDecoder::getPicture(m_instance), *allocator(), m_width,
                                               m_height, true);
            frame.width = m_width;
            frame.height = m_height;
            frame.time = int32_t(sample.timestamp);
        }
        countFrame();
        return true;
    }
    return false;
}

void StreamSorensonDecoder::memoryStatusChange(TXgc::MemoryStatus, TXgc::MemoryStatus newStatus) {
    if (newStatus != TXgc::memoryStatusAbort)
        return;
    while (SorensonDecoder::dropSharedTables() > 0) {
    }
}
