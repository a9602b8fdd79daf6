// The PCM ring: PCM read across records with the time of the first byte,
// gaps as silence until the next record's time, format records setting the
// rate, and a flush keeping the layout.
#include "media/audio/PcmRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void writePcm(PcmRing& ring, int32_t time, int32_t bytes, uint8_t fill) {
    int32_t room = 0;
    uint8_t* at = ring.beginWrite(room);
    ASSERT_NE(at, nullptr);
    ASSERT_GE(room, bytes);
    std::fill(at, at + bytes, fill);
    ring.commitPcm(time, bytes);
}

void writeGap(PcmRing& ring, int32_t time) {
    int32_t room = 0;
    ASSERT_NE(ring.beginWrite(room), nullptr);
    ring.commitGap(time);
}

// Reads until the first nonzero byte, counting the zero bytes before it.
int64_t silenceBeforeData(PcmRing& ring, std::vector<int32_t>* times = nullptr) {
    std::vector<uint8_t> block(65536);
    int64_t zeros = 0;
    for (int guard = 0; guard < 1000; guard++) {
        int32_t time = -1;
        const int32_t n = ring.read(block.data(), int32_t(block.size()), time);
        if (n == 0)
            break;
        if (times != nullptr)
            times->push_back(time);
        for (int32_t i = 0; i < n; i++) {
            if (block[size_t(i)] != 0)
                return zeros;
            zeros++;
        }
    }
    return zeros;
}

}  // namespace

TEST(PcmRing, PcmReadsAcrossRecordsWithTheTimeOfTheFirstByte) {
    PcmRing ring(4096, 10);
    writePcm(ring, 1000, 4000, 1);
    writePcm(ring, 1022, 4000, 2);
    EXPECT_EQ(ring.queuedPcmBytes(), 8000);
    std::vector<uint8_t> out(3000);
    int32_t time = 0;
    EXPECT_EQ(ring.read(out.data(), 3000, time), 3000);
    EXPECT_EQ(time, 1000);
    EXPECT_EQ(ring.read(out.data(), 3000, time), 3000) << "1000 bytes of the first, 2000 of the second";
    EXPECT_EQ(time, 1017) << "3000 bytes at 176,400 a second later";
    EXPECT_EQ(out[999], 1);
    EXPECT_EQ(out[1000], 2);
    EXPECT_EQ(ring.queuedPcmBytes(), 2000);
}

TEST(PcmRing, AGapIsSilenceUntilTheNextRecordsTime) {
    struct Case {
        int32_t spanMs;
        int64_t zeros;
    };
    // 7 ms are 1234.8 bytes: whole frames of 4 bytes, 1232.
    for (const Case c : {Case{500, 88200}, Case{20000, 3528000}, Case{0, 0}, Case{7, 1232}}) {
        PcmRing ring(4096, 10);
        writeGap(ring, 100);
        writePcm(ring, 100 + c.spanMs, 16, 7);
        EXPECT_EQ(silenceBeforeData(ring), c.zeros) << c.spanMs;
    }
    PcmRing stopped(4096, 10);
    int32_t room = 0;
    stopped.beginWrite(room);
    stopped.commitFormat(0, {0, 0x0202});
    writeGap(stopped, 0);
    std::vector<uint8_t> out(64);
    int32_t time = 0;
    EXPECT_EQ(stopped.read(out.data(), 64, time), 0) << "the format record";
    EXPECT_EQ(stopped.read(out.data(), 64, time), 0) << "no byte at 0 bytes a second";
}

TEST(PcmRing, AFormatRecordSetsTheRateAndAFlushKeepsIt) {
    PcmRing ring(4096, 10);
    ring.setFormat({22050, 1 | 1 << 8});
    int32_t room = 0;
    ASSERT_NE(ring.beginWrite(room), nullptr);
    ring.commitFormat(0, {44100, 2 | 2 << 8});
    writePcm(ring, 0, 100, 3);
    std::vector<uint8_t> out(200);
    int32_t time = 0;
    EXPECT_EQ(ring.read(out.data(), 200, time), 0) << "the format record gives no byte";
    EXPECT_EQ(ring.bytesPerSecond(), 176400);
    EXPECT_EQ(ring.read(out.data(), 200, time), 100);

    ASSERT_NE(ring.beginWrite(room), nullptr);
    ring.commitFormat(500, {11025, 1 | 1 << 8});
    writePcm(ring, 500, 100, 3);
    ring.flush();
    EXPECT_EQ(ring.queuedPcmBytes(), 0);
    EXPECT_EQ(ring.read(out.data(), 200, time), 0);
    EXPECT_EQ(ring.bytesPerSecond(), 11025) << "the format survived the flush";
    EXPECT_EQ(ring.read(out.data(), 200, time), 0) << "nothing else did";
}

TEST(PcmRing, OneBufferIsAlwaysKeptBack) {
    PcmRing ring(64, 2);
    int32_t room = -1;
    ASSERT_NE(ring.beginWrite(room), nullptr);
    EXPECT_EQ(room, 64);
    int32_t again = -1;
    EXPECT_EQ(ring.beginWrite(again), nullptr) << "a write is open";
    ring.commitPcm(0, 65);
    EXPECT_EQ(ring.beginWrite(again), nullptr) << "too long: the write stays open";
    ring.commitPcm(0, 64);
    EXPECT_EQ(ring.beginWrite(room), nullptr) << "the last free buffer is not given";
    EXPECT_EQ(room, 0);
    EXPECT_EQ(ring.freeBytes(), 0);
}
