// Telling FLV, MP4 and M3U8 apart by the first bytes of a stream.
#include <cstring>

#include "net/stream/MediaByteStream.h"
#include "net/stream/media/MediaProducer.h"
#include "net/stream/media/XmpScanner.h"

namespace {

constexpr int64_t kSniffBytes = 8;
// The signature, the version, the flags and the header's own size.
constexpr uint64_t kFlvHeaderBytes = 9;

}  // namespace

uint32_t MediaProducer::sniff(uint32_t flags, bool nativePlaybackTarget, std::atomic<bool>* closing) {
    if (sniffDone || containerKind != kContainerUnknown)
        return flags;
    stream->acquire(1);
    int64_t size = 0;
    int64_t at = 0;
    uint8_t head[kSniffBytes];
    int64_t got = 0;
    if (stream->size(&size) == 0 || size < kSniffBytes || stream->seek(0, MediaByteStream::kFromStart, &at) == 0 ||
        stream->read(head, kSniffBytes, &got) == 0 || got < kSniffBytes) {
        stream->release(0);
        return flags;
    }
    const bool flv = std::memcmp(head, "FLV", 3) == 0;
    const bool mp4 = std::memcmp(head + 4, "wide", 4) == 0 || std::memcmp(head + 4, "moov", 4) == 0 ||
                     std::memcmp(head + 4, "ftyp", 4) == 0;
    const bool m3u8 = std::memcmp(head, "#EXTM3U", 7) == 0;
    auto handOver = [&] {
        flags |= kFlagHandOver;
        closing->store(true);
        xmpScanPending = false;
    };
    if (flv) {
        readError = false;
        stream->seek(0, MediaByteStream::kFromStart, &at);
        readBigEndian(4);
        readBigEndian(1);
        const uint64_t headerSize = readBigEndian(4);
        if (!readError && headerSize < kFlvHeaderBytes) {
            // The tags would start inside the header.
            flags |= kFlagReportStructureInvalid;
            sniffDone = true;
            stream->release(0);
            return flags;
        }
        // The header and the first previous-tag size after it; the size
        // is compared, never summed, so a header size near 2^32 cannot wrap.
        const bool whole = !readError && headerSize <= uint64_t(size) && uint64_t(size) - headerSize >= 4;
        if (whole && stream->seek(int64_t(headerSize), MediaByteStream::kFromStart, &at) != 0 &&
            at == int64_t(headerSize)) {
            readBigEndian(4);
            if (!readError) {
                containerKind = kContainerFlv;
                flags |= kFlagReportStart;
                stream->release(1);
                return flags;
            }
        }
        readError = false;
        if (!whole && allArrived()) {
            // All of the file is there and it ends inside its header: an
            // FLV file without tags, which plays to its end at once.
            stream->seek(size, MediaByteStream::kFromStart, &at);
            containerKind = kContainerFlv;
            flags |= kFlagReportStart;
            stream->release(1);
            return flags;
        }
        stream->release(0);
        return flags;
    }
    if (mp4) {
        if (nativePlaybackTarget) {
            handOver();
            stream->release(0);
            return flags;
        }
        if (m_ownParser == nullptr) {
            m_ownParser = std::make_unique<Mp4Parser>();
            m_ownScanner = std::make_unique<XmpScanner>();
            parser = m_ownParser.get();
            scanner = m_ownScanner.get();
        }
        const int result = parser->parse(stream, closing, totalLength, Mp4Parser::kFreshWalk);
        stream->release(0);
        if (result == 1) {
            containerKind = kContainerMp4;
            if (parser->totalMessages > 0) {
                buildMp4Index();
                flags = (flags & ~(kFlagSeekRequested | kFlagReportStart)) | kFlagReportStart;
            } else {
                flags |= kFlagReportNoSupportedTrack;
                sniffDone = true;
            }
        } else if (parser->invalid) {
            flags |= kFlagReportStructureInvalid;
            sniffDone = true;
        }
        return flags;
    }
    stream->release(0);
    if (m3u8) {
        // Without a native target it never starts and reports nothing.
        if (nativePlaybackTarget)
            handOver();
        return flags;
    }
    flags |= kFlagReportNotFound;
    sniffDone = true;
    return flags;
}
