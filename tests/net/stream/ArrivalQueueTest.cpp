#include "net/stream/ArrivalQueue.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/stream/MediaMessage.h"

namespace {

MediaMessage* arrivingVideo(uint32_t time, uint8_t frameType) {
    MediaMessage* made = MediaMessage::create(2);
    const uint8_t payload[2] = {uint8_t(frameType << 4 | 2), 0};
    made->setType(9);
    made->append(payload, 2);
    made->setTimestamp(time);
    return made;
}

TEST(ArrivalQueue, AnOlderVideoMessageStartsTheVideoQueueAgain) {
    ArrivalQueue queue;
    queue.push(arrivingVideo(100, 1), false, 10);
    queue.push(arrivingVideo(200, 2), false, 10);
    EXPECT_EQ(queue.span(), 100u);
    queue.push(arrivingVideo(50, 1), false, 20);
    EXPECT_EQ(queue.span(), 1u);
    EXPECT_EQ(queue.idleTime(70), 50);
    queue.push(arrivingVideo(60, 2), true, 30);
    EXPECT_EQ(queue.span(), 1u) << "refused while the server has not started the stream";
}

TEST(ArrivalQueue, PopDueSkipsADisposableFrameThatAnotherDueFrameFollows) {
    ArrivalQueue queue;
    queue.push(arrivingVideo(900, 3), false, 1);
    queue.push(arrivingVideo(950, 2), false, 1);
    queue.push(arrivingVideo(1100, 2), false, 1);
    MediaMessage* due = queue.popDue(MediaMessage::kKindVideo, 1000);
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->timestamp(), 950u);
    MediaMessage::release(due);
    EXPECT_EQ(queue.popDue(MediaMessage::kKindVideo, 1000), nullptr);
    EXPECT_EQ(queue.durationQueued(MediaMessage::kKindVideo), 1);
    queue.clear();
    EXPECT_EQ(queue.idleTime(5), 0);
}

}  // namespace
