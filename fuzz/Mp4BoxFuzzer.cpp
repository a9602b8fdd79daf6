// libFuzzer target for the MP4 reader: the input is a whole file. Its walk
// builds the tables, the seek points and the message count; a complete
// header then gives its "onMetaData" payloads in both encodings, the sample
// index from the iterator as production takes it, and the producer's
// messages (text and image payloads among them) with seeks to the start,
// the middle and past the end; the XMP scan looks for its packet. The walk also runs over the
// growing file, a piece at a time, as a download meets it. Any crash,
// sanitizer report, leak or hang is a finding; an invalid file is the
// expected end of a bad input. The first bytes also go through the
// source's sniffing, as a download would.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "net/stream/MediaMessage.h"
#include "net/stream/media/MediaMessageRing.h"
#include "net/stream/media/MediaProducer.h"
#include "net/stream/media/MemoryMediaStream.h"
#include "net/stream/media/Mp4Parser.h"
#include "net/stream/media/ScriptDataWriter.h"
#include "net/stream/media/XmpScanner.h"

namespace {

void produceAll(Mp4Parser& parser, XmpScanner& scanner, MemoryMediaStream& stream, int64_t total) {
    MediaMessageRing ring;
    MediaProducer producer(&ring, 11, total % 2 == 0);
    producer.stream = &stream;
    producer.parser = &parser;
    producer.scanner = &scanner;
    producer.containerKind = MediaProducer::kContainerMp4;
    producer.totalLength = total;
    producer.buildMp4Index();
    uint32_t seeks = 0;
    for (int round = 0; round < 8192 && !producer.mp4Index.empty(); ++round) {
        producer.beginRound();
        producer.workDone = true;
        producer.readError = false;
        if (producer.seekRequested) {
            producer.seekToTime();
            producer.seekRequested = false;
        } else {
            producer.produce();
        }
        producer.completeRound();
        while (MediaMessage* message = ring.take())
            MediaMessage::release(message);
        if ((producer.endReached || round % 61 == 60) && seeks < 3) {
            producer.completeMp4Index();
            const uint32_t last = producer.mp4Index.back().time;
            producer.seekTime = seeks == 0 ? last / 2 : (seeks == 1 ? 0 : last + 1);
            producer.seekRequested = true;
            ++seeks;
            continue;
        }
        if (producer.endReached || !producer.reachMp4Entry(producer.position))
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryMediaStream stream;
    stream.open();
    Mp4Parser growing;
    const std::atomic<bool> running{false};
    // Pieces of a download: the walk starts over on each.
    for (size_t at = 0; at < size;) {
        const size_t piece = size - at < 97 ? size - at : 97;
        int64_t end = 0;
        stream.acquire(0);
        stream.seek(0, MediaByteStream::kFromEnd, &end);
        stream.write(data + at, int64_t(piece));
        stream.release(0);
        at += piece;
        stream.acquire(1);
        const int result = growing.parse(&stream, &running, int64_t(size), Mp4Parser::kFreshWalk);
        stream.release(1);
        if (result != 0 || growing.invalid)
            break;
    }
    stream.acquire(0);
    int64_t end = 0;
    stream.seek(0, MediaByteStream::kFromEnd, &end);
    stream.write(data + end, int64_t(size) - end);
    stream.release(0);

    // The source's sniff over the same bytes, once as a download and once
    // with a native playback target.
    for (bool native : {false, true}) {
        MediaMessageRing ring;
        MediaProducer sniffer(&ring, 11, native);
        sniffer.stream = &stream;
        sniffer.totalLength = int64_t(size);
        std::atomic<bool> closing{false};
        sniffer.sniff(0x4, native, &closing);
    }

    Mp4Parser parser;
    XmpScanner scanner;
    stream.acquire(1);
    scanner.scan(&stream, &running, int64_t(size), XmpScanner::kFreshScan);
    const int parsed = parser.parse(&stream, &running, int64_t(size), Mp4Parser::kFreshWalk);
    stream.release(1);
    if (parsed != 1)
        return 0;
    for (bool amf3 : {false, true}) {
        ScriptDataWriter writer(&parser, amf3);
        writer.buildOnMetaData();
        if (scanner.found())
            writer.buildOnXMPData(scanner);
    }
    produceAll(parser, scanner, stream, int64_t(size));
    return 0;
}
