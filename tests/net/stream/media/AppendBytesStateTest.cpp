#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MediaFileWriter.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/media/AppendBytesState.h"

namespace media_test {
namespace {

struct Pushed {
    uint8_t type;
    uint32_t time;
    uint32_t streamId;
    Bytes data;
    uint8_t markers;
};

class RecordingSink final : public AppendBytesSink {
public:
    void pushMessage(MediaMessage* message) override {
        pushed.push_back({message->type(), message->timestamp(), message->streamId(),
                          Bytes(message->data(), message->data() + message->length()), message->markers});
        MediaMessage::release(message);
    }
    void markEndOfStream() override { ended = true; }
    void seekPoint(uint32_t timeMs, uint64_t position) override {
        seekPoints.push_back({timeMs, position});
        if (state != nullptr)
            reentered = state->append(reinterpret_cast<const uint8_t*>("FLV"), 3);
    }
    uint32_t streamId() const override { return 5; }

    std::vector<Pushed> pushed;
    std::vector<std::pair<uint32_t, uint64_t>> seekPoints;
    bool ended = false;
    AppendBytesState* state = nullptr;
    int reentered = -1;
};

struct AppendTest : ::testing::Test {
    RecordingSink sink;
    AppendBytesState state{&sink};
    int append(const Bytes& bytes) { return state.append(bytes.data(), bytes.size()); }
};

TEST_F(AppendTest, AHeaderWithDataOffsetNineSkipsTheFirstTagSize) {
    const Bytes file = cat({flvHeader(true, true), flvTag(8, 5, {0x2F, 1})});
    EXPECT_EQ(append(file), 0);
    ASSERT_EQ(sink.pushed.size(), 1u);
    EXPECT_EQ(sink.pushed[0].type, 8);
    EXPECT_EQ(sink.pushed[0].time, 5u);
    EXPECT_EQ(sink.pushed[0].data, (Bytes{0x2F, 1}));
    // A longer header skips its own rest too.
    RecordingSink other;
    AppendBytesState longer(&other);
    const Bytes padded = cat({flvHeader(true, true, 17), flvTag(9, 7, {0x17, 1, 0, 0, 0}, 3)});
    EXPECT_EQ(longer.append(padded.data(), padded.size()), 0);
    ASSERT_EQ(other.pushed.size(), 1u);
    EXPECT_EQ(other.pushed[0].time, 7u);
    EXPECT_EQ(other.pushed[0].streamId, 3u);
}

TEST_F(AppendTest, ATagSplitOverThreeCallsArrivesOnceAfterItsLastByte) {
    const Bytes file = cat({flvHeader(true, true), flvTag(9, 40, Bytes(300, 0x27))});
    const size_t cuts[] = {10, 150};
    append(Bytes(file.begin(), file.begin() + cuts[0]));
    EXPECT_TRUE(sink.pushed.empty());
    append(Bytes(file.begin() + cuts[0], file.begin() + cuts[1]));
    EXPECT_TRUE(sink.pushed.empty());
    append(Bytes(file.begin() + cuts[1], file.end()));
    ASSERT_EQ(sink.pushed.size(), 1u);
    EXPECT_EQ(sink.pushed[0].data, Bytes(300, 0x27));
    // Byte by byte gives the same.
    RecordingSink bytewise;
    AppendBytesState slow(&bytewise);
    for (uint8_t byte : file)
        slow.append(&byte, 1);
    ASSERT_EQ(bytewise.pushed.size(), 1u);
    EXPECT_EQ(bytewise.pushed[0].data, Bytes(300, 0x27));
}

TEST_F(AppendTest, AfterResetSeekTagsAreRebasedToTheLastDeliveredTime) {
    append(cat({flvHeader(true, true), flvTag(8, 1000, {0x2F}), flvTag(8, 1500, {0x2F})}));
    state.resetAppendState();
    // The reset queues an empty audio message at the last time, marked.
    ASSERT_EQ(sink.pushed.size(), 3u);
    EXPECT_EQ(sink.pushed[2].type, 8);
    EXPECT_EQ(sink.pushed[2].time, 1500u);
    EXPECT_EQ(sink.pushed[2].streamId, 5u);
    EXPECT_TRUE(sink.pushed[2].data.empty());
    EXPECT_EQ(sink.pushed[2].markers & 1, 1);
    // Tags without a header, from another place of the file.
    append(cat({flvTag(8, 9000, {0x2F}), flvTag(8, 9040, {0x2F})}));
    ASSERT_EQ(sink.pushed.size(), 5u);
    EXPECT_EQ(sink.pushed[3].time, 1500u);
    EXPECT_EQ(sink.pushed[4].time, 1540u);
    // Rebased times never go below 0.
    state.resetAppendState();
    append(cat({flvTag(8, 100000, {0x2F}), flvTag(8, 10, {0x2F})}));
    EXPECT_EQ(sink.pushed[6].time, 1540u);
    EXPECT_EQ(sink.pushed[7].time, 0u);
}

TEST_F(AppendTest, WithoutTheVideoFlagAudioAndDataTagsAreSeekPointsUntilTheFirstVideo) {
    const Bytes head = flvHeader(true, false);
    const Bytes a = flvTag(8, 0, {0x2F});
    const Bytes d = flvTag(18, 10, {2});
    const Bytes v = flvTag(9, 20, {0x17, 1});
    const Bytes inter = flvTag(9, 30, {0x27, 1});
    append(cat({head, a, d, v, a, inter, v}));
    const uint64_t first = head.size();  // byte positions since the last reset
    const std::vector<std::pair<uint32_t, uint64_t>> expected = {
        {0, first},
        {10, first + a.size()},
        {20, first + a.size() + d.size()},  // the first video tag, a key frame
        {20, first + a.size() + d.size() + v.size() + a.size() + inter.size()},
    };
    EXPECT_EQ(sink.seekPoints, expected);
    // A handler that appends again is refused while the call runs.
    RecordingSink reentrant;
    AppendBytesState nested(&reentrant);
    reentrant.state = &nested;
    const Bytes file = cat({head, a});
    nested.append(file.data(), file.size());
    EXPECT_EQ(reentrant.reentered, 0);
    EXPECT_EQ(reentrant.pushed.size(), 1u);
}

TEST_F(AppendTest, EndSequenceAfterAvcQueuesAnEndOfSequenceAndEndsTheBuffer) {
    append(cat({flvHeader(true, true), flvTag(9, 80, {0x17, 1, 0, 0, 0}, 4)}));
    state.endSequence();
    ASSERT_EQ(sink.pushed.size(), 3u);
    EXPECT_EQ(sink.pushed[1].type, 9);
    EXPECT_EQ(sink.pushed[1].data, (Bytes{0x17, 0x02, 0, 0, 0, 0}));
    EXPECT_EQ(sink.pushed[1].time, 80u);
    EXPECT_EQ(sink.pushed[1].streamId, 4u);
    EXPECT_EQ(sink.pushed[2].type, 8);
    EXPECT_TRUE(sink.pushed[2].data.empty());
    EXPECT_EQ(sink.pushed[2].streamId, 5u);
    EXPECT_TRUE(sink.ended);
    // Other video: only the empty audio message.
    RecordingSink vp6;
    AppendBytesState other(&vp6);
    const Bytes file = cat({flvHeader(true, true), flvTag(9, 80, {0x14, 0})});
    other.append(file.data(), file.size());
    other.endSequence();
    ASSERT_EQ(vp6.pushed.size(), 2u);
    EXPECT_EQ(vp6.pushed[1].type, 8);
}

TEST_F(AppendTest, UnrecognisedBytesStopReadingUntilAReset) {
    EXPECT_EQ(append(text("FLX")), 0);  // not enough to tell
    EXPECT_EQ(append(text("123456")), 1);
    EXPECT_TRUE(state.formatError());
    EXPECT_EQ(append(cat({flvHeader(true, true), flvTag(8, 0, {0x2F})})), 1);
    state.endSequence();
    EXPECT_TRUE(sink.pushed.empty());
    EXPECT_FALSE(sink.ended);
    // A header whose offset is below its own size is no FLV file.
    RecordingSink small;
    AppendBytesState shortHeader(&small);
    const Bytes bad = cat({text("FLV"), be(1, 1), be(5, 1), be(8, 4)});
    EXPECT_EQ(shortHeader.append(bad.data(), bad.size()), 1);
    state.resetBegin();
    EXPECT_FALSE(state.formatError());
    EXPECT_EQ(append(cat({flvHeader(true, true), flvTag(8, 0, {0x2F})})), 0);
    EXPECT_EQ(sink.pushed.back().type, 8);
}

}  // namespace
}  // namespace media_test
