// 64 MiB of 64 KiB video messages through the RTMP chunk writer, a loopback
// TCP socket and the chunk reader, at chunk sizes 128 and 4096, beside the
// same 64 MiB through a plain socket and through memcpy: what the chunk
// layers cost over moving the bytes. The writer's side runs on a thread of
// its own, as the connector thread does; both sides move 64 KiB per system
// call, the writer's as a scatter-gather write of the chunk headers and the
// messages' own payload slices. The reader's acknowledgements go straight
// back to the writer, as a server's would, so the send window keeps
// opening. BM_RtmpConnection sends the same video through a connection's
// own I/O engine and transport to a loopback server of its own.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "bench/LoopbackBenchSupport.h"
#include "bench/PlayerBenchSupport.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "net/stream/rtmp/ChunkStream.h"
#include "net/stream/rtmp/RtmpChunkReader.h"
#include "net/stream/rtmp/RtmpChunkWriter.h"
#include "net/stream/rtmp/RtmpClock.h"

namespace {

constexpr size_t kStreamBytes = size_t(64) << 20;
constexpr size_t kMessageBytes = size_t(64) << 10;
constexpr size_t kMessages = kStreamBytes / kMessageBytes;
constexpr size_t kIoBytes = size_t(64) << 10;

struct SteadyClock : RtmpClock {
    int32_t getTimeMs() const override {
        return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
    }
};

// A connected loopback pair: [0] sends, [1] receives.
struct SocketPair {
    int ends[2];
    SocketPair() {
        const benchsupport::LoopbackListener listener;
        ends[0] = listener.connect();
        ends[1] = ::accept(listener.descriptor, nullptr, nullptr);
    }
    ~SocketPair() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
};

bool sendAll(int socket, const uint8_t* bytes, size_t length) {
    for (size_t sent = 0; sent < length;) {
        const ssize_t count = ::send(socket, bytes + sent, length - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += size_t(count);
    }
    return true;
}

// The producer of the video stream: 64 KiB messages it made beforehand
// (making them is the encoder's work, not the chunk layers').
struct VideoSource {
    std::vector<MediaMessage*> messages;
    size_t taken = 0;
    VideoSource() {
        for (size_t i = 0; i < kMessages; i++) {
            MediaMessage* message = MediaMessage::create(uint32_t(kMessageBytes));
            message->setType(MediaMessage::kTypeVideo);
            message->setLength(uint32_t(kMessageBytes));
            std::memset(message->data(), 0x27, kMessageBytes);
            messages.push_back(message);
        }
    }
    ~VideoSource() {
        for (size_t i = taken; i < messages.size(); i++)
            MediaMessage::release(messages[i]);
    }
    static MediaMessage* next(void* context, int32_t, int32_t* streamId, int32_t* timestamp) {
        auto* source = static_cast<VideoSource*>(context);
        if (source->taken == source->messages.size())
            return nullptr;
        *streamId = 1;
        *timestamp = int32_t(source->taken * 40 + 40);
        return source->messages[source->taken++];
    }
};

// Up to 64 KiB of chunks. Gathered: headers (and the writer's own small
// payloads) copied into `copied`, the messages' payload slices lent, the
// messages they came from released once written. Else every byte is
// copied, as a byte sink does.
struct SendSide {
    static constexpr size_t kMaxPieces = 512;
    static constexpr size_t kCopiedBytes = kIoBytes;
    iovec pieces[kMaxPieces];
    size_t pieceCount = 0;
    size_t bytes = 0;
    uint8_t copied[kCopiedBytes];
    size_t copiedBytes = 0;
    std::vector<MediaMessage*> finished;

    void add(const uint8_t* data, size_t n, bool copy) {
        if (n == 0)
            return;
        if (copy) {
            std::memcpy(copied + copiedBytes, data, n);
            data = copied + copiedBytes;
            copiedBytes += n;
        }
        // A piece right after the previous one in memory extends it.
        iovec* last = pieceCount > 0 ? &pieces[pieceCount - 1] : nullptr;
        if (last != nullptr && static_cast<const uint8_t*>(last->iov_base) + last->iov_len == data)
            last->iov_len += n;
        else
            pieces[pieceCount++] = iovec{const_cast<uint8_t*>(data), n};
        bytes += n;
    }
    static int32_t copy(void* context, const uint8_t* src, int32_t n) {
        auto* side = static_cast<SendSide*>(context);
        const size_t count = std::min(size_t(n), kIoBytes - side->bytes);
        side->add(src, count, true);
        return int32_t(count);
    }
    static bool take(void* context, const uint8_t* header, int32_t headerBytes, const uint8_t* payload,
                     int32_t payloadBytes, bool lent) {
        auto* side = static_cast<SendSide*>(context);
        const size_t copy = size_t(headerBytes) + (lent ? 0 : size_t(payloadBytes));
        const bool empty = side->bytes == 0;
        if (side->pieceCount + 2 > kMaxPieces || side->copiedBytes + copy > kCopiedBytes ||
            (!empty && side->bytes + size_t(headerBytes + payloadBytes) > kIoBytes))
            return false;
        side->add(header, size_t(headerBytes), true);
        side->add(payload, size_t(payloadBytes), !lent);
        return true;
    }
    // One writev per batch; a partial write goes on from where it stopped.
    bool flush(int socket, RtmpChunkWriter& writer) {
        size_t first = 0;
        while (first < pieceCount) {
            const ssize_t count = ::writev(socket, pieces + first, int(std::min<size_t>(pieceCount - first, IOV_MAX)));
            if (count <= 0)
                return false;
            for (size_t left = size_t(count); left > 0 && first < pieceCount;) {
                iovec& piece = pieces[first];
                const size_t used = std::min(left, piece.iov_len);
                piece.iov_base = static_cast<uint8_t*>(piece.iov_base) + used;
                piece.iov_len -= used;
                left -= used;
                if (piece.iov_len == 0)
                    first++;
            }
        }
        pieceCount = 0;
        bytes = 0;
        copiedBytes = 0;
        for (MediaMessage* message : finished)
            MediaMessage::release(message);
        finished.clear();
        writer.lentSlicesWritten();
        return true;
    }
};

// What one recv brought, the chunk reader's byte source.
struct ReceivedBytes {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kIoBytes);
    size_t available = 0;
    size_t consumed = 0;
    static int32_t source(void* context, uint8_t* dst, int32_t n, bool* more) {
        auto* bytes = static_cast<ReceivedBytes*>(context);
        const size_t count = std::min(size_t(n), bytes->available - bytes->consumed);
        std::memcpy(dst, bytes->buffer.data() + bytes->consumed, count);
        bytes->consumed += count;
        *more = bytes->consumed < bytes->available;
        return int32_t(count);
    }
};

// Feeds `reader` from `socket` through `bytes` (its byte source) until the
// whole stream's video came or the socket ended, acknowledging as due after
// every recv; the bytes of video read.
size_t readVideo(int socket, RtmpChunkReader& reader, ReceivedBytes& bytes) {
    size_t received = 0;
    while (received < kStreamBytes) {
        const ssize_t count = ::recv(socket, bytes.buffer.data(), kIoBytes, 0);
        if (count <= 0)
            break;
        bytes.available = size_t(count);
        bytes.consumed = 0;
        bool more = true;
        while (more && !reader.failed()) {
            if (MediaMessage* message = reader.readMessage(&more)) {
                if (message->type() == MediaMessage::kTypeVideo)
                    received += message->length();
                MediaMessage::release(message);
            }
        }
        reader.acknowledgeIfDue(1);
    }
    return received;
}

struct ReceiveSide {
    RtmpChunkWriter* writer;
    // The writer's own C0 and C1 come back as the S0 and S1 the reader
    // waits for; its acknowledgement requests come back as the peer's
    // acknowledgements.
    static int onEvent(void* context, const RtmpReaderEvent& event) {
        auto* side = static_cast<ReceiveSide*>(context);
        if (event.code == kRtmpSendAcknowledgement) {
            RtmpReaderEvent acknowledgement = event;
            acknowledgement.code = kRtmpAcknowledgementReceived;
            side->writer->handleReaderEvent(acknowledgement);
            MediaMessage::release(event.message);
            return 1;
        }
        if (event.code == kRtmpS1Received)
            return side->writer->handleReaderEvent(event);
        return 1;
    }
};

// A Set Chunk Size for the writer to send first, unless the size is the
// default 128.
void queueChunkSize(RtmpChunkWriter& writer, uint32_t chunkSize) {
    if (chunkSize == 128)
        return;
    MediaMessage* setSize = MediaMessage::create(4);
    setSize->setType(1);
    setSize->setLength(4);
    const uint8_t bytes[4] = {uint8_t(chunkSize >> 24), uint8_t(chunkSize >> 16), uint8_t(chunkSize >> 8),
                              uint8_t(chunkSize)};
    std::memcpy(setSize->data(), bytes, 4);
    writer.queueControl(setSize);
}

void BM_RtmpChunks(benchmark::State& state) {
    const uint32_t chunkSize = uint32_t(state.range(0));
    const bool gathered = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        VideoSource video;
        state.ResumeTiming();
        SocketPair pair;
        SteadyClock clock;
        RtmpChunkWriter writer(&clock);
        auto sendSide = std::make_unique<SendSide>();
        if (gathered)
            writer.setGatherSink(SendSide::take, sendSide.get());
        else
            writer.setByteSink(SendSide::copy, sendSide.get());
        ChunkStream* stream = new ChunkStream();
        stream->setSource(VideoSource::next, &video);
        writer.addStream(stream, 100, 1);
        queueChunkSize(writer, chunkSize);
        std::thread sender([&] {
            size_t finished = 0;
            while (finished < kMessages) {
                bool wrote = false;
                if (MediaMessage* message = writer.pump(&wrote)) {
                    finished++;
                    sendSide->finished.push_back(message);
                }
                if (!wrote || sendSide->bytes == kIoBytes) {
                    // A full batch goes at once; nothing to send waits a moment.
                    const bool idle = sendSide->bytes == 0;
                    if (!sendSide->flush(pair.ends[0], writer))
                        return;
                    if (idle)
                        std::this_thread::yield();
                }
            }
            sendSide->flush(pair.ends[0], writer);
            ::shutdown(pair.ends[0], SHUT_WR);
        });
        RtmpChunkReader reader(&clock);
        ReceivedBytes bytes;
        ReceiveSide receiveSide{&writer};
        reader.setByteSource(ReceivedBytes::source, &bytes);
        reader.setEventSink(ReceiveSide::onEvent, &receiveSide);
        const size_t received = readVideo(pair.ends[1], reader, bytes);
        sender.join();
        writer.retireStream(stream);
        if (received != kStreamBytes)
            state.SkipWithError("the stream did not arrive whole");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStreamBytes));
}
// Args: the chunk size; 1 for scatter-gather writes, 0 for copies.
BENCHMARK(BM_RtmpChunks)
    ->Args({128, 0})
    ->Args({4096, 0})
    ->Args({4096, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- The same video through a connection's own I/O engine ----

// An RTMP server of the benchmark's own on loopback: it sends S0, S1 and S2
// and a peer bandwidth that does not hold the client's send loop back, then
// reads what the client sends with the chunk reader and acknowledges as it
// asks.
struct LoopbackServer {
    // Bytes per second: high enough that the pacing never waits, and ten
    // windows still fit the writer's unsigned send limit.
    static constexpr uint32_t kPeerBandwidth = 100000000;
    benchsupport::LoopbackListener listener;
    int peer = -1;
    ~LoopbackServer() {
        if (peer != -1)
            ::close(peer);
    }
    // A protocol control message on chunk stream 2, fmt 0.
    static void appendControl(std::vector<uint8_t>& out, uint8_t type, const uint8_t* payload, uint8_t length) {
        const uint8_t header[12] = {2, 0, 0, 0, 0, 0, length, type, 0, 0, 0, 0};
        out.insert(out.end(), header, header + sizeof header);
        out.insert(out.end(), payload, payload + length);
    }
    bool accept() {
        peer = ::accept(listener.descriptor, nullptr, nullptr);
        // A client that stops sending ends the run instead of holding it.
        const timeval limit{10, 0};
        setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::vector<uint8_t> greeting(1 + 2 * RtmpChunkReader::kHandshakePacketBytes, 0);
        greeting[0] = RtmpChunkWriter::kClientVersion;
        // Window Acknowledgement Size, then Set Peer Bandwidth (hard).
        const uint8_t window[5] = {uint8_t(kPeerBandwidth >> 24), uint8_t(kPeerBandwidth >> 16),
                                   uint8_t(kPeerBandwidth >> 8), uint8_t(kPeerBandwidth), 0};
        appendControl(greeting, 5, window, 4);
        appendControl(greeting, 6, window, 5);
        return peer != -1 && sendAll(peer, greeting.data(), greeting.size());
    }
    void acknowledge(const MediaMessage& count) {
        std::vector<uint8_t> out;
        appendControl(out, 3, count.data(), 4);
        sendAll(peer, out.data(), out.size());
    }
};

// The server's reader: the client's C0, C1 and C2 read as the S0, S1 and
// S2 a reader waits for; its acknowledgement requests go to the client.
struct ServerSide {
    LoopbackServer* server;
    static int onEvent(void* context, const RtmpReaderEvent& event) {
        if (event.code == kRtmpSendAcknowledgement) {
            static_cast<ServerSide*>(context)->server->acknowledge(*event.message);
            MediaMessage::release(event.message);
        }
        return 1;
    }
};

MediaMessage* connectCommand() {
    MediaMessage* message = MediaMessage::create(16);
    message->setType(20);
    message->setLength(16);
    std::memset(message->data(), 5, 16);
    return message;
}

// The video goes out as a publishing stream's does: a chunk stream of the
// connection's writer, pumped by the connector thread's send loop, its
// chunks gathered into vectored writes of the streaming socket transport.
// The connection's opening and handshake are outside the time.
void BM_RtmpConnection(benchmark::State& state) {
    const uint32_t chunkSize = uint32_t(state.range(0));
    benchsupport::withPlayer([&](CorePlayer& player) {
        for (auto _ : state) {
            state.PauseTiming();
            VideoSource video;
            LoopbackServer server;
            auto connection = std::make_unique<NetConnectionCore>(&player, "rtmp://127.0.0.1/bench");
            if (!connection->startConnect("127.0.0.1", server.listener.port, NetConnectionIO::kRtmp,
                                          NetConnectionIO::kProxyNone, connectCommand(), connectCommand()) ||
                !server.accept()) {
                state.SkipWithError("the connection did not open");
                state.ResumeTiming();
                break;
            }
            RtmpChunkWriter& writer = connection->io()->writer();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (writer.handshakeState() != 3 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (writer.handshakeState() != 3) {
                state.SkipWithError("the handshake did not end");
                state.ResumeTiming();
                break;
            }
            queueChunkSize(writer, chunkSize);
            SteadyClock clock;
            RtmpChunkReader reader(&clock);
            ReceivedBytes bytes;
            ServerSide serverSide{&server};
            reader.setByteSource(ReceivedBytes::source, &bytes);
            reader.setEventSink(ServerSide::onEvent, &serverSide);
            ChunkStream* stream = new ChunkStream();
            stream->setSource(VideoSource::next, &video);
            state.ResumeTiming();
            connection->addChunkStream(stream, 100, 1);
            connection->wakeEngine();
            const size_t received = readVideo(server.peer, reader, bytes);
            state.PauseTiming();
            writer.retireStream(stream);
            connection->close();
            connection.reset();
            NetConnectionIO::reapRetired(true);
            if (received != kStreamBytes)
                state.SkipWithError("the stream did not arrive whole");
            state.ResumeTiming();
        }
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStreamBytes));
}
// Arg: the chunk size.
BENCHMARK(BM_RtmpConnection)->Arg(128)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg 0: the same 64 MiB the messages hold; arg 1: one hot 64 KiB step
// sent again and again (the strictest baseline: its bytes stay in cache).
void BM_PlainSocket(benchmark::State& state) {
    const bool hotStep = state.range(0) != 0;
    const std::vector<uint8_t> stream(hotStep ? kIoBytes : kStreamBytes, 0x27);
    for (auto _ : state) {
        SocketPair pair;
        std::thread sender([&] {
            for (size_t sent = 0; sent < kStreamBytes; sent += kIoBytes)
                if (!sendAll(pair.ends[0], stream.data() + (hotStep ? 0 : sent), kIoBytes))
                    return;
            ::shutdown(pair.ends[0], SHUT_WR);
        });
        std::vector<uint8_t> buffer(kIoBytes);
        size_t received = 0;
        while (received < kStreamBytes) {
            const ssize_t count = ::recv(pair.ends[1], buffer.data(), kIoBytes, 0);
            if (count <= 0)
                break;
            received += size_t(count);
        }
        sender.join();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStreamBytes));
}
BENCHMARK(BM_PlainSocket)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> from(kStreamBytes, 0x27);
    std::vector<uint8_t> to(kStreamBytes);
    for (auto _ : state) {
        for (size_t at = 0; at < kStreamBytes; at += kMessageBytes)
            std::memcpy(to.data() + at, from.data() + at, kMessageBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStreamBytes));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace
