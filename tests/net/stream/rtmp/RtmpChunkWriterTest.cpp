#include "net/stream/rtmp/RtmpChunkWriter.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "net/stream/rtmp/GatheredChunkBatch.h"
#include "net/stream/rtmp/RtmpChunkReader.h"
#include "tests/net/stream/rtmp/RtmpTestSupport.h"

using namespace rtmp_testing;

namespace chunk_writer_test {

using Bytes = std::vector<uint8_t>;

// A producer: hands out its queued messages with their timestamps, or
// (endless) a fresh one-chunk message each time it is asked.
struct Producer {
    std::deque<std::pair<MediaMessage*, int32_t>> queued;
    uint8_t endlessType = 0;
    uint32_t endlessLength = 0;
    int32_t streamId = 1;
    ~Producer() {
        for (auto& entry : queued)
            MediaMessage::release(entry.first);
    }
    static MediaMessage* source(void* context, int32_t, int32_t* streamId, int32_t* timestamp) {
        auto* producer = static_cast<Producer*>(context);
        *streamId = producer->streamId;
        if (producer->endlessType != 0) {
            *timestamp = 0;
            return makeMessage(producer->endlessType, producer->endlessLength);
        }
        if (producer->queued.empty())
            return nullptr;
        auto entry = producer->queued.front();
        producer->queued.pop_front();
        *timestamp = entry.second;
        return entry.first;
    }
};

struct Writer {
    ManualClock clock;
    ByteSinkRecord sink;
    std::vector<std::unique_ptr<ChunkStream>> streams;
    std::vector<std::unique_ptr<Producer>> producers;
    std::unique_ptr<RtmpChunkWriter> writer;

    Writer() {
        writer = std::make_unique<RtmpChunkWriter>(&clock);
        writer->setByteSink(ByteSinkRecord::write, &sink);
    }
    ~Writer() { writer.reset(); }

    Producer* addProducer(uint32_t weight, int32_t kind = 2) {
        producers.push_back(std::make_unique<Producer>());
        streams.push_back(std::make_unique<ChunkStream>());
        streams.back()->setSource(Producer::source, producers.back().get());
        writer->addStream(streams.back().get(), weight, kind);
        return producers.back().get();
    }
    // Passes the handshake: C0 and C1 out, S1 in, C2 out.
    void handshake() {
        bool wrote = false;
        writer->pump(&wrote);
        Bytes s1(1536, 9);
        RtmpReaderEvent event;
        event.code = kRtmpS1Received;
        event.packet = s1.data();
        ASSERT_EQ(writer->handleReaderEvent(event), 1);
        writer->pump(&wrote);
        ASSERT_EQ(writer->handshakeState(), 3);
        sink.bytes.clear();
    }
    // The bytes of one pump.
    Bytes pumpOnce(MediaMessage** finished = nullptr) {
        sink.bytes.clear();
        bool wrote = false;
        MediaMessage* message = writer->pump(&wrote);
        if (finished != nullptr)
            *finished = message;
        else
            MediaMessage::release(message);
        return sink.bytes;
    }
    void event(int code, MediaMessage* message) {
        RtmpReaderEvent e;
        e.code = code;
        e.message = message;
        EXPECT_EQ(writer->handleReaderEvent(e), 1);
        if (code != kRtmpSendAcknowledgement)
            MediaMessage::release(message);
    }
};

MediaMessage* u32Message(uint8_t type, std::initializer_list<uint8_t> bytes) {
    MediaMessage* message = makeMessage(type, uint32_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), message->data());
    return message;
}

TEST(RtmpChunkWriter, HandshakeWaitsForS1AndEchoesItAsC2) {
    Writer w;
    w.clock.now = 0x01020304;
    auto writer = std::make_unique<RtmpChunkWriter>(&w.clock);
    writer->setByteSink(ByteSinkRecord::write, &w.sink);
    Producer producer;
    producer.queued.push_back({makeMessage(20, 10), 0});
    ChunkStream stream;
    stream.setSource(Producer::source, &producer);
    writer->addStream(&stream, 10, 2);

    bool wrote = false;
    EXPECT_EQ(writer->pump(&wrote), nullptr);
    EXPECT_TRUE(wrote);
    ASSERT_EQ(w.sink.bytes.size(), 1u + 1536u);
    EXPECT_EQ(w.sink.bytes[0], 3);
    EXPECT_EQ(Bytes(w.sink.bytes.begin() + 1, w.sink.bytes.begin() + 9), (Bytes{1, 2, 3, 4, 0, 0, 0, 0}));
    // The filler: e := e * 117 + 1 from the clock's low byte, at even offsets.
    EXPECT_EQ(w.sink.bytes[1 + 8], uint8_t(4 * 117 + 1));
    EXPECT_EQ(w.sink.bytes[1 + 10], uint8_t(uint8_t(4 * 117 + 1) * 117 + 1));
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(writer->pump(&wrote), nullptr);
        EXPECT_FALSE(wrote);
    }
    EXPECT_EQ(w.sink.bytes.size(), 1537u);

    Bytes s1(1536);
    for (size_t i = 0; i < s1.size(); i++)
        s1[i] = uint8_t(i);
    RtmpReaderEvent event;
    event.code = kRtmpS1Received;
    event.packet = s1.data();
    event.value = 7;
    EXPECT_EQ(writer->handleReaderEvent(event), 1);
    w.sink.bytes.clear();
    w.sink.room = 1000;
    writer->pump(&wrote);
    writer->pump(&wrote);
    Bytes expected = s1;
    expected[4] = 0, expected[5] = 0, expected[6] = 0, expected[7] = 7;
    EXPECT_EQ(w.sink.bytes, expected);
    EXPECT_EQ(writer->handshakeState(), 3);
    writer.reset();
}

TEST(RtmpChunkWriter, HeadersCompressAgainstThePreviousMessage) {
    Writer w;
    Producer* producer = w.addProducer(10);
    w.handshake();
    for (int32_t time : {960, 1000, 1040, 1000})
        producer->queued.push_back({makeMessage(18, 5), time});
    const Bytes first = w.pumpOnce();
    ASSERT_EQ(first.size(), 1u + 11u + 5u);
    EXPECT_EQ(first[0], 0x03);  // fmt 0, chunk stream 3
    EXPECT_EQ(Bytes(first.begin() + 1, first.begin() + 12), (Bytes{0, 0x03, 0xC0, 0, 0, 5, 18, 1, 0, 0, 0}));
    const Bytes second = w.pumpOnce();
    ASSERT_EQ(second.size(), 1u + 3u + 5u);
    EXPECT_EQ(second[0], 0x83);  // fmt 2, delta 40
    EXPECT_EQ(Bytes(second.begin() + 1, second.begin() + 4), (Bytes{0, 0, 40}));
    const Bytes third = w.pumpOnce();
    ASSERT_EQ(third.size(), 1u + 5u);
    EXPECT_EQ(third[0], 0xC3);  // fmt 3: same delta
    // A time earlier than the last one takes a whole header.
    const Bytes fourth = w.pumpOnce();
    ASSERT_EQ(fourth.size(), 1u + 11u + 5u);
    EXPECT_EQ(fourth[0], 0x03);
    EXPECT_EQ(Bytes(fourth.begin() + 1, fourth.begin() + 4), (Bytes{0, 0x03, 0xE8}));
}

TEST(RtmpChunkWriter, AudioRaisesTheChunkSizeOnceTheControlMessageWentOut) {
    Writer w;
    Producer* producer = w.addProducer(100, 0);
    w.handshake();
    producer->queued.push_back({makeMessage(8, 2000), 0});
    EXPECT_EQ(w.pumpOnce().size(), 1u + 11u + 128u);
    const Bytes control = w.pumpOnce();
    ASSERT_EQ(control.size(), 1u + 11u + 4u);
    EXPECT_EQ(control[0], 0x02);
    EXPECT_EQ(control[7], 1);  // Set Chunk Size
    EXPECT_EQ(Bytes(control.begin() + 12, control.end()), (Bytes{0, 0, 4, 0}));
    EXPECT_EQ(w.writer->chunkSize(), 1024);
    EXPECT_EQ(w.pumpOnce().size(), 1u + 1024u);
    MediaMessage* finished = nullptr;
    EXPECT_EQ(w.pumpOnce(&finished).size(), 1u + (2000u - 128u - 1024u));
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->length(), 2000u);
    MediaMessage::release(finished);
}

TEST(RtmpChunkWriter, WeightsShareTheChunks) {
    Writer w;
    Producer* heavy = w.addProducer(100);
    Producer* light = w.addProducer(10);
    heavy->endlessType = light->endlessType = 18;
    heavy->endlessLength = light->endlessLength = 10;
    w.handshake();
    int heavyChunks = 0;
    for (int i = 0; i < 1100; i++) {
        const Bytes chunk = w.pumpOnce();
        ASSERT_FALSE(chunk.empty());
        if (i >= 1000 && (chunk[0] & 0x3F) == 3)
            heavyChunks++;
    }
    EXPECT_NEAR(heavyChunks, 91, 2);
}

TEST(RtmpChunkWriter, StreamsWithHighIdsKeepTheirShare) {
    Writer w;
    // A busy stream on id 3, idle ones on 4 .. 299, a busy one on 300.
    Producer* low = w.addProducer(100);
    for (int i = 4; i < 300; i++)
        w.addProducer(1);
    Producer* high = w.addProducer(100);
    EXPECT_EQ(w.streams.back()->chunkStreamId, 300);
    low->endlessType = high->endlessType = 18;
    low->endlessLength = high->endlessLength = 10;
    w.handshake();
    int highChunks = 0;
    for (int i = 0; i < 600; i++) {
        const Bytes chunk = w.pumpOnce();
        ASSERT_FALSE(chunk.empty());
        if (i >= 500 && (chunk[0] & 0x3F) == 0 && chunk[1] == 300 - 64)
            highChunks++;
    }
    EXPECT_NEAR(highChunks, 50, 2);
}

TEST(RtmpChunkWriter, PeerBandwidthSetsTheWindow) {
    Writer w;
    w.handshake();
    struct Step {
        uint32_t window;
        uint8_t limitType;
        int32_t expected;
    };
    const Step steps[] = {{500, 0, 1000}, {2000, 2, 2000}, {5000, 1, 2000}, {3000, 2, 2000}};
    for (const Step& step : steps) {
        w.event(kRtmpPeerBandwidthReceived,
                u32Message(6, {uint8_t(step.window >> 24), uint8_t(step.window >> 16),
                               uint8_t(step.window >> 8), uint8_t(step.window), step.limitType}));
        EXPECT_EQ(w.writer->window(), step.expected) << step.window;
    }
    // Two windows changed: two Window Acknowledgement Sizes, 1000 and 2000.
    for (uint32_t window : {1000u, 2000u}) {
        const Bytes control = w.pumpOnce();
        ASSERT_EQ(control.size(), 16u);
        EXPECT_EQ(control[7], 5);
        EXPECT_EQ(
            Bytes(control.begin() + 12, control.end()),
            (Bytes{uint8_t(window >> 24), uint8_t(window >> 16), uint8_t(window >> 8), uint8_t(window)}));
    }
    EXPECT_TRUE(w.pumpOnce().empty());
}

TEST(RtmpChunkWriter, AShortPeerBandwidthReadsAsZeroPadded) {
    Writer w;
    // Four bytes: the missing limit type reads as 0 (hard).
    w.event(kRtmpPeerBandwidthReceived, u32Message(6, {0, 0, 0x13, 0x88}));
    EXPECT_EQ(w.writer->window(), 5000);
    w.event(kRtmpPeerBandwidthReceived, u32Message(6, {}));
    EXPECT_EQ(w.writer->window(), 1000);
}

TEST(RtmpChunkWriter, SendingStopsWhenTheWindowIsUsedUp) {
    Writer w;
    Producer* producer = w.addProducer(100, 1);
    producer->endlessType = 9;
    producer->endlessLength = 100;
    w.handshake();
    int pumps = 0;
    while (!w.pumpOnce().empty())
        ASSERT_LT(++pumps, 100000);
    const uint32_t sent = w.writer->bytesSent();
    EXPECT_GT(sent, 2750000u);
    EXPECT_LE(sent, 2750000u + 112u);
    // An acknowledgement the reader asks for still goes out.
    w.event(kRtmpSendAcknowledgement, u32Message(0, {0, 0, 0, 1}));
    const Bytes ack = w.pumpOnce();
    ASSERT_EQ(ack.size(), 16u);
    EXPECT_EQ(ack[7], 3);
    EXPECT_TRUE(w.pumpOnce().empty());
    // The server's acknowledgement of everything opens the window again.
    const uint32_t all = w.writer->bytesSent();
    w.clock.now += 1000;
    w.event(kRtmpAcknowledgementReceived,
            u32Message(3, {uint8_t(all >> 24), uint8_t(all >> 16), uint8_t(all >> 8), uint8_t(all)}));
    EXPECT_FALSE(w.pumpOnce().empty());
}

// A wide window times a long silence passes 32 bits: the allowance is that
// product, not what is left of it modulo 2^32.
TEST(RtmpChunkWriter, AWideWindowAfterALongSilenceOpensWhole) {
    Writer w;
    Producer* producer = w.addProducer(100, 1);
    producer->endlessType = 9;
    producer->endlessLength = 100;
    w.handshake();
    const uint32_t window = 5000000;
    w.event(kRtmpPeerBandwidthReceived, u32Message(6, {uint8_t(window >> 24), uint8_t(window >> 16),
                                                       uint8_t(window >> 8), uint8_t(window), 0}));
    for (int pumps = 0; !w.pumpOnce().empty();)
        ASSERT_LT(++pumps, 1000000);
    const uint32_t before = w.writer->bytesSent();
    w.clock.now += 1000000;
    w.event(kRtmpAcknowledgementReceived, u32Message(3, {uint8_t(before >> 24), uint8_t(before >> 16),
                                                         uint8_t(before >> 8), uint8_t(before)}));
    EXPECT_EQ(w.writer->sendLimit(), before + window) << "the whole window past everything acknowledged";
}

TEST(RtmpChunkWriter, RetiringAStreamMidMessageAbortsIt) {
    Writer w;
    Producer* producer = w.addProducer(100, 1);
    w.handshake();
    producer->queued.push_back({makeMessage(9, 1000), 0});
    EXPECT_EQ(w.pumpOnce().size(), 1u + 11u + 128u);
    // The writer owns a retired stream.
    ChunkStream* stream = w.streams.back().release();
    w.writer->retireStream(stream);
    const Bytes abort = w.pumpOnce();
    ASSERT_EQ(abort.size(), 16u);
    EXPECT_EQ(abort[7], 2);
    EXPECT_EQ(Bytes(abort.begin() + 12, abort.end()), (Bytes{0, 0, 0, 3}));
    EXPECT_TRUE(w.pumpOnce().empty());
}

TEST(RtmpChunkWriter, UserControlAndShortSinksResume) {
    Writer w;
    w.handshake();
    const uint8_t ping[6] = {0, 7, 1, 2, 3, 4};
    w.writer->queueUserControl(ping, 6);
    w.sink.room = 5;
    bool wrote = false;
    for (int i = 0; i < 10; i++)
        MediaMessage::release(w.writer->pump(&wrote));
    const Bytes& all = w.sink.bytes;
    ASSERT_EQ(all.size(), 1u + 11u + 6u);
    EXPECT_EQ(all[7], 4);
    EXPECT_EQ(Bytes(all.begin() + 12, all.end()), Bytes(ping, ping + 6));
}

TEST(RtmpChunkWriter, WholeMessagesForMessageTransports) {
    Writer w;
    Producer* producer = w.addProducer(10);
    producer->queued.push_back({makeMessage(20, 300), 50});
    void* owner = nullptr;
    int32_t streamId = 0;
    int32_t timestamp = 0;
    MediaMessage* message = w.writer->takeNextMessage(&owner, &streamId, &timestamp);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(owner, producer);
    EXPECT_EQ(message->length(), 300u);
    EXPECT_EQ(streamId, 1);
    EXPECT_EQ(timestamp, 50);
    MediaMessage::release(message);
    EXPECT_EQ(w.writer->takeNextMessage(&owner, &streamId, &timestamp), nullptr);
}

// A gather sink: the chunks it took, in order, with room for `chunks` more.
struct GatherRecord {
    Bytes bytes;
    int32_t chunks = INT32_MAX;
    int32_t lent = 0;
    static bool take(void* context, const uint8_t* header, int32_t headerBytes, const uint8_t* payload,
                     int32_t payloadBytes, bool lent) {
        auto* sink = static_cast<GatherRecord*>(context);
        if (sink->chunks == 0)
            return false;
        sink->chunks--;
        sink->lent += lent ? 1 : 0;
        sink->bytes.insert(sink->bytes.end(), header, header + headerBytes);
        sink->bytes.insert(sink->bytes.end(), payload, payload + payloadBytes);
        return true;
    }
};

// Whole chunks through a gather sink are the bytes the byte sink gets:
// the handshake, every header form, extended timestamps, high chunk stream
// ids, a chunk size the audio raised, and a sink that refused a chunk.
TEST(RtmpChunkWriter, AGatherSinkGetsTheBytesTheByteSinkGets) {
    auto run = [](bool gathered) {
        Writer w;
        GatherRecord gather;
        if (gathered)
            w.writer->setGatherSink(GatherRecord::take, &gather);
        // Streams 3 to 69: the last ones take two-byte basic headers.
        std::vector<Producer*> producers;
        for (int i = 0; i < 67; i++)
            producers.push_back(w.addProducer(10, 1));
        producers[0]->queued.push_back({makeMessage(9, 1000, 1), 40});
        producers[0]->queued.push_back({makeMessage(9, 1000, 2), 80});
        producers[0]->queued.push_back({makeMessage(9, 1000, 3), 0x1000000});
        producers[1]->queued.push_back({makeMessage(8, 2000, 4), 40});
        producers[66]->queued.push_back({makeMessage(18, 300, 5), 20});
        w.handshake();
        Bytes all = w.sink.bytes;
        gather.bytes.clear();
        gather.chunks = 3;
        bool wrote = true;
        for (int i = 0; i < 200; i++) {
            if (i == 50)
                gather.chunks = INT32_MAX;
            MediaMessage::release(w.writer->pump(&wrote));
        }
        const Bytes& sent = gathered ? gather.bytes : w.sink.bytes;
        all.insert(all.end(), sent.begin(), sent.end());
        EXPECT_EQ(gathered, gather.lent > 0);
        return all;
    };
    const Bytes plain = run(false);
    EXPECT_GT(plain.size(), 5300u);
    EXPECT_EQ(run(true), plain);
}

// A stream retired while slices of its message are lent stops sending but
// is aborted (and deleted) only once the owner wrote them.
TEST(RtmpChunkWriter, ARetiredStreamWaitsForItsLentSlices) {
    Writer w;
    GatherRecord gather;
    w.writer->setGatherSink(GatherRecord::take, &gather);
    Producer* producer = w.addProducer(100, 1);
    w.handshake();
    producer->queued.push_back({makeMessage(9, 1000), 0});
    bool wrote = false;
    gather.bytes.clear();
    w.writer->pump(&wrote);
    EXPECT_EQ(gather.bytes.size(), 1u + 11u + 128u);
    w.writer->retireStream(w.streams.back().release());
    gather.bytes.clear();
    EXPECT_EQ(w.writer->pump(&wrote), nullptr);
    EXPECT_TRUE(gather.bytes.empty()) << "nothing more of it, no abort yet";
    w.writer->lentSlicesWritten();
    w.writer->pump(&wrote);
    ASSERT_EQ(gather.bytes.size(), 16u);
    EXPECT_EQ(gather.bytes[7], 2) << "Abort Message";
    EXPECT_EQ(Bytes(gather.bytes.begin() + 12, gather.bytes.end()), (Bytes{0, 0, 0, 3}));
}

// A transport that takes at most `step` bytes of the pieces per call, so
// that most writes end inside a header or a payload slice.
struct ShortWrites {
    size_t step;
    Bytes bytes;
    size_t write(const iovec* pieces, int32_t count) {
        size_t left = step;
        for (int32_t i = 0; i < count && left > 0; i++) {
            const size_t n = std::min(left, pieces[i].iov_len);
            const auto* base = static_cast<const uint8_t*>(pieces[i].iov_base);
            bytes.insert(bytes.end(), base, base + n);
            left -= n;
        }
        return step - left;
    }
};

// Batches of whole chunks written a few bytes at a time, each write
// resumed where the last one stopped, carry the bytes the byte sink gets:
// lent slices of messages pump completed (held until the batch is
// finished) and of messages still going, copied headers and the writer's
// own payloads.
TEST(GatheredChunkBatch, ShortWritesResumeInsideSlicesWithTheBytesIntact) {
    auto run = [](size_t step) {
        Writer w;
        Producer* video = w.addProducer(100, 1);
        Producer* commands = w.addProducer(10, 2);
        for (int i = 0; i < 4; i++)
            video->queued.push_back({makeMessage(9, 3000, uint8_t(i + 1)), 40 * i + 40});
        commands->queued.push_back({makeMessage(20, 200, 0x55), 10});
        w.handshake();
        const uint8_t ping[6] = {0, 7, 1, 2, 3, 4};
        w.writer->queueUserControl(ping, 6);
        bool wrote = true;
        if (step == 0) {
            for (int i = 0; i < 200; i++)
                MediaMessage::release(w.writer->pump(&wrote));
            return w.sink.bytes;
        }
        GatheredChunkBatch batch(1000);
        w.writer->setGatherSink(GatheredChunkBatch::take, &batch);
        ShortWrites transport{step, {}};
        for (int pass = 0; pass < 100; pass++) {
            for (wrote = true; wrote && !batch.isFull();)
                if (MediaMessage* done = w.writer->pump(&wrote))
                    batch.hold(done);
            while (!batch.isWritten())
                batch.advance(transport.write(batch.unwritten(), batch.unwrittenCount()));
            batch.finish(*w.writer);
        }
        return transport.bytes;
    };
    const Bytes plain = run(0);
    EXPECT_GT(plain.size(), 12000u);
    for (size_t step : {1, 7, 129, 1000, 5000})
        EXPECT_EQ(run(step), plain) << step;
}

}  // namespace chunk_writer_test

namespace chunk_round_trip_test {

// The writer's C0, C1 and C2 read as the S0, S1 and S2 the reader waits
// for, so a writer's bytes can go straight into a reader.
struct Pipe {
    ManualClock clock;
    ByteSinkRecord sink;
    ByteFeed feed;
    RtmpChunkWriter writer{&clock};
    RtmpChunkReader reader{&clock};
    Pipe() {
        writer.setByteSink(ByteSinkRecord::write, &sink);
        reader.setByteSource(ByteFeed::read, &feed);
        reader.setEventSink(onEvent, this);
    }
    static int onEvent(void* context, const RtmpReaderEvent& event) {
        auto* pipe = static_cast<Pipe*>(context);
        if (event.code == kRtmpS1Received)
            return pipe->writer.handleReaderEvent(event);
        if (event.code == kRtmpSendAcknowledgement)
            MediaMessage::release(event.message);
        return 1;
    }
};

TEST(RtmpChunkRoundTrip, MessagesComeBackAsTheyWereSentWhateverTheHeaderForms) {
    // The streams outlive the writer, whose end walks the streams it holds.
    chunk_writer_test::Producer producers[3];
    ChunkStream streams[3];
    Pipe pipe;
    uint32_t random = 12345;
    auto next = [&random](uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % below;
    };
    const uint32_t weights[3] = {100, 10, 1};
    std::vector<std::vector<uint8_t>> sent[3];
    std::vector<uint32_t> times[3];
    for (int s = 0; s < 3; s++) {
        producers[s].streamId = s + 1;
        streams[s].setSource(chunk_writer_test::Producer::source, &producers[s]);
        pipe.writer.addStream(&streams[s], weights[s], s == 0 ? 0 : 2);
        int32_t time = int32_t(next(1000));
        for (int m = 0; m < 60; m++) {
            // Repeated lengths and steps give fmt 2 and 3; the rest fmt 0
            // and 1; some times need the extended field.
            const uint32_t length = next(3) == 0 ? 100 : next(3000);
            time += next(4) == 0 ? 40 : int32_t(next(100));
            if (m == 30)
                time += 0x01000000;
            MediaMessage* message = makeMessage(s == 0 ? 8 : 18, length);
            for (uint32_t i = 0; i < length; i++)
                message->data()[i] = uint8_t(next(256));
            sent[s].emplace_back(message->data(), message->data() + length);
            times[s].push_back(uint32_t(time));
            producers[s].queued.push_back({message, time});
        }
    }
    std::vector<std::unique_ptr<MediaMessage>> received;
    for (int pass = 0; pass < 100000 && received.size() < 180; pass++) {
        bool wrote = false;
        MediaMessage::release(pipe.writer.pump(&wrote));
        pipe.feed.add(pipe.sink.bytes);
        pipe.sink.bytes.clear();
        pipe.feed.step = 1 + next(700);
        bool more = true;
        while (more && !pipe.reader.failed()) {
            if (MediaMessage* message = pipe.reader.readMessage(&more))
                received.emplace_back(message);
        }
        ASSERT_FALSE(pipe.reader.failed());
    }
    ASSERT_EQ(received.size(), 180u);
    size_t index[3] = {};
    for (const auto& message : received) {
        const uint32_t s = message->streamId() - 1;
        ASSERT_LT(s, 3u);
        const size_t m = index[s]++;
        EXPECT_EQ(std::vector<uint8_t>(message->data(), message->data() + message->length()), sent[s][m]);
        EXPECT_EQ(message->timestamp(), times[s][m]) << s << " " << m;
    }
}

}  // namespace chunk_round_trip_test
