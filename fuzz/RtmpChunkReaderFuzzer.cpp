// libFuzzer target for the RTMP chunk reader: the bytes a server sends, as
// they arrive from the socket in random splits. The first byte's low bit
// puts a well-formed handshake (version 3 and two zero packets) before the
// input, so the fuzzer spends its time on chunks; the second byte seeds the
// split sizes. The reader's events drive a chunk writer as the connection
// does, and the writer is pumped into nothing after every split. A failed
// reader is the expected end of a bad input; anything else (a crash, a
// sanitizer report, a hang, a message longer than the limit or than its
// buffer) is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/stream/MediaMessage.h"
#include "net/stream/rtmp/RtmpChunkReader.h"
#include "net/stream/rtmp/RtmpChunkWriter.h"
#include "net/stream/rtmp/RtmpClock.h"

namespace rtmp_chunk_reader_fuzz {

struct StillRtmpClock : RtmpClock {
    int32_t getTimeMs() const override { return 1000; }
};

struct Connection {
    RtmpChunkWriter* writer;
    const uint8_t* bytes = nullptr;
    size_t available = 0;
    size_t consumed = 0;
    bool ended = false;
};

int32_t readSource(void* context, uint8_t* dst, int32_t n, bool* more) {
    auto* connection = static_cast<Connection*>(context);
    const size_t count = std::min(size_t(n), connection->available - connection->consumed);
    std::memcpy(dst, connection->bytes + connection->consumed, count);
    connection->consumed += count;
    *more = connection->consumed < connection->available;
    return int32_t(count);
}

int onEvent(void* context, const RtmpReaderEvent& event) {
    auto* connection = static_cast<Connection*>(context);
    // User control events are the connection's own to answer.
    if (event.code == kRtmpUserControlReceived)
        return 1;
    const int handled = connection->writer->handleReaderEvent(event);
    if (handled == 0)
        connection->ended = true;
    return handled;
}

int32_t discard(void*, const uint8_t*, int32_t n) {
    return n;
}

}  // namespace rtmp_chunk_reader_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace rtmp_chunk_reader_fuzz;
    if (size < 2 || size > (1u << 20))
        return 0;
    std::vector<uint8_t> stream;
    if ((data[0] & 1) != 0) {
        stream.assign(1 + 2 * 1536, 0);
        stream[0] = 3;
    }
    stream.insert(stream.end(), data + 2, data + size);
    uint32_t seed = data[1] * 2654435761u + 1;

    StillRtmpClock clock;
    RtmpChunkWriter writer(&clock);
    writer.setByteSink(discard, nullptr);
    RtmpChunkReader reader(&clock);
    Connection connection{&writer};
    reader.setByteSource(readSource, &connection);
    reader.setEventSink(onEvent, &connection);

    size_t at = 0;
    while (at < stream.size() && !reader.failed() && !connection.ended) {
        seed = seed * 1103515245u + 12345u;
        // Mostly small splits, now and then a socket's worth.
        const size_t split = (seed >> 16) % 8 == 0 ? 4096 : 1 + (seed >> 16) % 300;
        connection.bytes = stream.data() + at;
        connection.available = std::min(split, stream.size() - at);
        connection.consumed = 0;
        bool more = true;
        while (more && !reader.failed() && !connection.ended) {
            MediaMessage* message = reader.readMessage(&more);
            if (message == nullptr)
                continue;
            if (message->length() > RtmpChunkReader::kLargestMessage ||
                message->capacity() < message->length())
                std::abort();
            MediaMessage::release(message);
        }
        // Bytes the reader left unread can only follow a failure or an end.
        if (connection.consumed != connection.available && !reader.failed() && !connection.ended)
            std::abort();
        at += connection.available;
        reader.acknowledgeIfDue(1);
        for (int i = 0; i < 8; i++) {
            bool wrote = false;
            MediaMessage::release(writer.pump(&wrote));
            if (!wrote)
                break;
        }
    }
    return 0;
}
