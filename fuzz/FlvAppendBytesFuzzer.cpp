// libFuzzer target for the FLV readers: the bytes script appends to a
// NetStream in data generation mode, and an FLV file read tag by tag by the
// progressive producer. The input's first byte seeds the sizes of the
// appendBytes calls, so a tag meets every split; a reset (of an action, a
// play or a seek) or end of sequence falls between some of them. The same bytes then sit in a memory
// stream that the producer reads to its end, seeking back and forth on the
// way. Any crash, sanitizer report, leak or hang is a finding; refused
// bytes are the expected end of a bad input.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "net/stream/MediaMessage.h"
#include "net/stream/media/AppendBytesState.h"
#include "net/stream/media/MediaMessageRing.h"
#include "net/stream/media/MediaProducer.h"
#include "net/stream/media/MemoryMediaStream.h"

namespace {

class CountingSink final : public AppendBytesSink {
public:
    void pushMessage(MediaMessage* message) override {
        ++messages;
        MediaMessage::release(message);
    }
    void markEndOfStream() override { ++ends; }
    void seekPoint(uint32_t, uint64_t) override { ++seekPoints; }
    uint32_t streamId() const override { return 1; }
    uint64_t messages = 0, ends = 0, seekPoints = 0;
};

void appendInPieces(const uint8_t* data, size_t size) {
    if (size == 0)
        return;
    CountingSink sink;
    AppendBytesState state(&sink);
    uint32_t seed = data[0] * 2654435761u + 1;
    size_t at = 1;
    while (at < size) {
        seed = seed * 1103515245u + 12345u;
        const size_t piece = 1 + (seed >> 16) % 64;
        const size_t count = piece < size - at ? piece : size - at;
        state.append(data + at, count);
        at += count;
        switch ((seed >> 8) % 61) {
            case 0:
                state.resetAppendState();
                break;
            case 1:
                state.resetBegin();
                break;
            case 2:
                state.endSequence();
                break;
            case 3:
                state.resetSeek();
                break;
            case 4:
                // A new play or a seek.
                state.reset();
                break;
            default:
                break;
        }
    }
    state.endSequence();
}

void produceFile(const uint8_t* data, size_t size) {
    MemoryMediaStream stream;
    stream.open();
    stream.write(data, int64_t(size));
    MediaMessageRing ring;
    MediaProducer producer(&ring, 11, size % 2 == 0);
    producer.stream = &stream;
    producer.totalLength = int64_t(size);
    // The source's sniffing reads the file header and leaves the stream at
    // the first tag; bytes it does not take as FLV are read as FLV all the
    // same, from past the standard header.
    std::atomic<bool> closing{false};
    producer.sniff(0, false, &closing);
    if (producer.containerKind != MediaProducer::kContainerFlv) {
        int64_t at = 0;
        stream.seek(size >= 13 ? 13 : int64_t(size), MediaByteStream::kFromStart, &at);
        stream.acquire(1);
        stream.release(1);
        producer.containerKind = MediaProducer::kContainerFlv;
    }
    uint32_t seeks = 0;
    for (int round = 0; round < 4096; ++round) {
        producer.beginRound();
        producer.workDone = true;
        producer.readError = false;
        if (producer.seekRequested) {
            producer.seekToTime();
            if (producer.seekInvalid)
                producer.seekRequested = false;
        } else {
            producer.produce();
        }
        producer.completeRound();
        while (MediaMessage* message = ring.take())
            MediaMessage::release(message);
        if (producer.endReached) {
            producer.addEndOfSequence();
            if (seeks >= 3)
                break;
        }
        if ((round % 97 == 96 || producer.endReached) && seeks < 3 && !producer.seekRequested) {
            producer.seekTime = seeks == 0 ? 0 : (seeks == 1 ? 1u << 31 : uint32_t(round) * 7);
            producer.seekRequested = true;
            ++seeks;
        }
        if (producer.workDone && !producer.seekRequested)
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    appendInPieces(data, size);
    produceFile(data, size);
    return 0;
}
