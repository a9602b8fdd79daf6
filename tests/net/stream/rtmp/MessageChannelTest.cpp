#include "net/stream/rtmp/MessageChannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "net/stream/rtmp/ChunkStream.h"
#include "net/stream/rtmp/RtmpChunkReader.h"
#include "net/stream/rtmp/RtmpChunkWriter.h"
#include "tests/RealTimeWait.h"
#include "tests/net/stream/rtmp/RtmpTestSupport.h"

using namespace rtmp_testing;

namespace message_channel_test {

struct Connection : MessageChannelConnection {
    MediaMessage* connectCommand = nullptr;
    bool connectSent = false;
    bool answered = false;
    int wakes = 0;
    MediaMessage* pending = nullptr;
    uint32_t pendingStreamId = 0;
    ~Connection() {
        MediaMessage::release(connectCommand);
        while (pending != nullptr) {
            MediaMessage* next = pending->next;
            MediaMessage::release(pending);
            pending = next;
        }
    }
    MediaMessage* takeConnectCommand(bool* holdBack) override {
        if (connectCommand != nullptr) {
            MediaMessage* command = connectCommand;
            connectCommand = nullptr;
            connectSent = true;
            return command;
        }
        *holdBack = connectSent && !answered;
        return nullptr;
    }
    void wakeEngine() override { wakes++; }
    MediaMessage* takePendingMessages(uint32_t streamId) override {
        if (streamId != pendingStreamId)
            return nullptr;
        MediaMessage* taken = pending;
        pending = nullptr;
        return taken;
    }
};

struct Stream : MessageChannelStream {
    uint32_t id = 0;
    int counted = 0;
    uint32_t streamId() override { return id; }
    void countMessage(const MediaMessage&) override { counted++; }
    bool isPeerToPeer() override { return false; }
    bool isFirstChannel(const MessageChannel*) override { return true; }
    void openStreamDataFlow() override {}
    bool peerFlowsClosed() override { return false; }
};

using Message = std::unique_ptr<MediaMessage>;

Message next(MessageChannel& channel) {
    int32_t streamId = -1;
    int32_t timestamp = -1;
    return Message(channel.nextOutgoing(&streamId, &timestamp));
}

TEST(MessageChannel, ABoundedListDropsItsOldest) {
    MessageChannel channel;
    channel.setLimit(3, 2);
    for (uint8_t i = 1; i <= 4; i++)
        channel.appendIncoming(makeMessage(18, 1, i));
    ASSERT_EQ(channel.incomingCount(), 2);
    Message third(channel.takeIncoming(-1));
    Message fourth(channel.takeIncoming(-1));
    EXPECT_EQ(third->data()[0], 3);
    EXPECT_EQ(fourth->data()[0], 4);
    // The outgoing list keeps the same bound.
    for (uint8_t i = 1; i <= 4; i++)
        channel.sendMessage(20, &i, 1, 0);
    EXPECT_EQ(channel.outgoingCount(), 2);
    EXPECT_EQ(next(channel)->data()[0], 3);
}

TEST(MessageChannel, MessagesMadeBeforeTheStreamIdWaitForIt) {
    Connection connection;
    Stream stream;
    MessageChannel channel;
    channel.setConnection(&connection);
    channel.setStream(&stream);
    const uint8_t bytes[3] = {0x22, 0x11, 0x00};
    channel.sendMessage(18, bytes, 3, 5);
    channel.sendMessage(8, bytes, 3, 5);
    channel.sendMessage(9, bytes, 3, 5);
    EXPECT_EQ(channel.outgoingCount(), 1);
    EXPECT_EQ(stream.counted, 1);
    EXPECT_EQ(connection.wakes, 3);
    EXPECT_EQ(next(channel), nullptr);

    // What arrived for the id before the stream had it comes in with it.
    connection.pendingStreamId = 4;
    connection.pending = makeMessage(18, 2);
    stream.id = 4;
    channel.restampAndAdopt();
    int32_t streamId = 0;
    int32_t timestamp = 0;
    Message message(channel.nextOutgoing(&streamId, &timestamp));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->type(), 18);
    EXPECT_EQ(streamId, 4);
    EXPECT_EQ(timestamp, 5);
    EXPECT_EQ(channel.incomingCount(), 1);
    EXPECT_EQ(connection.wakes, 4);
}

TEST(MessageChannel, Types40And41AreNeverSent) {
    MessageChannel channel;
    for (uint8_t type : {40, 41}) {
        MediaMessage* message = makeMessage(type, 4);
        message->setStreamId(1);
        channel.queueOutgoing(message);
    }
    EXPECT_EQ(channel.outgoingCount(), 0);
    EXPECT_EQ(next(channel), nullptr);
}

TEST(MessageChannel, TakeIncomingMatchesTheAmf3Forms) {
    MessageChannel channel;
    for (uint8_t type : {20, 15, 16, 17, 18})
        channel.appendIncoming(makeMessage(type, 0));
    const int asked[] = {18, 19, 20, 20, 18, 9, -1};
    const int found[] = {15, 16, 20, 17, 18, -1, -1};
    for (size_t i = 0; i < std::size(asked); i++) {
        Message message(channel.takeIncoming(asked[i]));
        EXPECT_EQ(message ? message->type() : -1, found[i]) << asked[i];
    }
}

TEST(MessageChannel, TheConnectCommandGoesFirstAndHoldsTheRestUntilAnswered) {
    Connection connection;
    MessageChannel channel;
    channel.setConnection(&connection);
    channel.sendMessage(20, nullptr, 0, 0);
    connection.connectCommand = makeMessage(20, 7);
    EXPECT_EQ(next(channel)->length(), 7u);
    EXPECT_EQ(next(channel), nullptr);
    connection.answered = true;
    EXPECT_EQ(next(channel)->length(), 0u);
}

TEST(MessageChannel, TheWriterPullsTheChannelAndTakesOverItsRetiredStream) {
    ManualClock clock;
    ByteSinkRecord sink;
    RtmpChunkWriter writer(&clock);
    writer.setByteSink(ByteSinkRecord::write, &sink);
    bool wrote = false;
    writer.pump(&wrote);
    std::vector<uint8_t> s1(1536);
    RtmpReaderEvent event;
    event.code = kRtmpS1Received;
    event.packet = s1.data();
    writer.handleReaderEvent(event);
    writer.pump(&wrote);
    {
        MessageChannel channel;
        writer.addStream(channel.chunkStream(), 10, 2);
        const uint8_t bytes[4] = {1, 2, 3, 4};
        channel.sendMessage(20, bytes, 4, 0);
        sink.bytes.clear();
        Message sent(writer.pump(&wrote));
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sink.bytes.size(), 1u + 11u + 4u);
        EXPECT_EQ(sink.bytes[0], 0x03);
    }
    // The channel is gone; its stream leaves the writer at the next pass.
    sink.bytes.clear();
    EXPECT_EQ(writer.pump(&wrote), nullptr);
    EXPECT_TRUE(sink.bytes.empty());
}

}  // namespace message_channel_test

namespace message_channel_threads_test {

// Producers on their own threads, the writer pumped on another and fed
// reader events from a third, as the connection's threads use them.
TEST(MessageChannel, ProducersWriterAndReaderEventsOnSeparateThreads) {
    ManualClock clock;
    ByteSinkRecord sink;
    RtmpChunkWriter writer(&clock);
    writer.setByteSink(ByteSinkRecord::write, &sink);
    bool wrote = false;
    writer.pump(&wrote);
    std::vector<uint8_t> s1(1536);
    RtmpReaderEvent s1Event;
    s1Event.code = kRtmpS1Received;
    s1Event.packet = s1.data();
    writer.handleReaderEvent(s1Event);
    writer.pump(&wrote);

    constexpr int kMessages = 2000;
    MessageChannel channel;
    writer.addStream(channel.chunkStream(), 10, 2);
    std::atomic<bool> producing{true};
    std::thread producer([&] {
        const uint8_t bytes[10] = {};
        for (int i = 0; i < kMessages; i++) {
            channel.sendMessage(20, bytes, 10, uint32_t(i));
            if (i % 100 == 0)
                writer.queueUserControl(bytes, 6);
        }
        producing = false;
    });
    std::thread events([&] {
        for (int i = 0; i < 200; i++) {
            MediaMessage* ack = makeMessage(3, 4);
            ack->data()[1] = uint8_t(i);
            RtmpReaderEvent event;
            event.code = kRtmpAcknowledgementReceived;
            event.message = ack;
            writer.handleReaderEvent(event);
            MediaMessage::release(ack);
            MediaMessage* request = makeMessage(0, 4);
            event.code = kRtmpSendAcknowledgement;
            event.message = request;
            writer.handleReaderEvent(event);
        }
    });
    int finished = 0;
    for (RealTimeWait wait(std::chrono::microseconds(1)); wait.next() && finished < kMessages;) {
        if (MediaMessage* message = writer.pump(&wrote)) {
            finished++;
            MediaMessage::release(message);
        }
        sink.bytes.clear();
    }
    producer.join();
    events.join();
    EXPECT_EQ(finished, kMessages);
    EXPECT_FALSE(producing);
}

}  // namespace message_channel_threads_test
