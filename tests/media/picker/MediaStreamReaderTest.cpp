#include "media/picker/MediaStreamReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "media/picker/MediaBuffer.h"
#include "tests/RealTimeWait.h"
#include "tests/player/util/AsyncMessageTestSupport.h"

namespace {

// An encoding of `size` known bytes; its load waits while `gate` is shut.
class KnownBytesSource final : public PlatformMediaBuffer {
public:
    KnownBytesSource(uint32_t size, std::atomic<bool>* gate = nullptr) : m_size(size), m_gate(gate) {}
    bool read(void* destination, uint32_t offset, uint32_t size) override {
        if (!m_loaded || uint64_t(offset) + size > m_size)
            return false;
        for (uint32_t i = 0; i < size; i++)
            static_cast<uint8_t*>(destination)[i] = byteAt(offset + i);
        return true;
    }
    bool isLoaded() override { return m_loaded; }
    uint32_t size() override { return m_loaded ? m_size : 0; }
    bool load() override {
        while (m_gate != nullptr && !m_gate->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_loaded = true;
        return true;
    }
    static uint8_t byteAt(uint32_t offset) { return uint8_t(offset * 31 + 7); }

private:
    uint32_t m_size;
    std::atomic<bool>* m_gate;
    std::atomic<bool> m_loaded{false};
};

class RecordingStream final : public MediaStreamTarget {
public:
    void dispatchStreamError() override { events.push_back("ioError 2032"); }
    void dispatchProgress(uint32_t loaded, uint32_t total) override {
        events.push_back("progress " + std::to_string(loaded) + "/" + std::to_string(total));
        if (onProgress)
            onProgress();
    }
    void dispatchComplete() override { events.push_back("complete"); }
    void dispatchClose() override { events.push_back("close"); }
    std::vector<std::string> events;
    // Runs after a progress event is recorded, as a script handler would.
    std::function<void()> onProgress;
};

class MediaStreamReaderTest : public async_testing::AsyncMessageTest {
protected:
    void TearDown() override {
        if (reader != nullptr) {
            reader->close();
            reader->NetworkASync::close();
            waitFor([&] { return reader->isIdle(); });
        }
        AsyncMessageTest::TearDown();
    }

    void makeReader(std::unique_ptr<PlatformMediaBuffer> source) {
        reader = MediaStreamReader::create(queue, stream, std::move(source), nullptr);
    }

    // Delivers notices until the condition holds, bounded in real time.
    bool waitFor(const std::function<bool()>& condition) {
        for (RealTimeWait wait; wait.next();) {
            queue.processASyncMessages(100);
            if (condition())
                return true;
        }
        return condition();
    }
    bool heard(const std::string& event) {
        for (const std::string& e : stream->events)
            if (e == event)
                return true;
        return false;
    }
    // A little more time for anything still on its way.
    void settle() {
        for (int i = 0; i < 20; i++) {
            queue.processASyncMessages(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::shared_ptr<RecordingStream> stream = std::make_shared<RecordingStream>();
    MediaStreamReader* reader = nullptr;
};

TEST_F(MediaStreamReaderTest, ReleasesTheEncodingInChunksThenCompletes) {
    struct Case {
        uint32_t size;
        std::vector<std::string> events;
    } cases[] = {
        {20000, {"progress 8192/20000", "progress 16384/20000", "progress 20000/20000", "complete"}},
        {8192, {"progress 8192/8192", "complete"}},
    };
    for (const Case& c : cases) {
        stream = std::make_shared<RecordingStream>();
        makeReader(std::make_unique<KnownBytesSource>(c.size));
        reader->start();
        ASSERT_TRUE(waitFor([&] { return heard("complete"); })) << c.size;
        settle();
        EXPECT_EQ(stream->events, c.events);
        EXPECT_TRUE(reader->isOpen());
        ASSERT_EQ(reader->available(), c.size);
        std::vector<uint8_t> bytes(c.size);
        ASSERT_TRUE(reader->readReleased(bytes.data(), c.size));
        EXPECT_EQ(bytes[c.size - 1], KnownBytesSource::byteAt(c.size - 1));
        EXPECT_EQ(reader->available(), 0u);
        // After complete, close has nothing to end.
        reader->close();
        settle();
        EXPECT_EQ(stream->events, c.events);
        reader->NetworkASync::close();
        waitFor([&] { return reader->isIdle(); });
        reader = nullptr;
    }
}

TEST_F(MediaStreamReaderTest, ReadingMoreThanReleasedConsumesNothing) {
    makeReader(std::make_unique<KnownBytesSource>(2));
    reader->start();
    ASSERT_TRUE(waitFor([&] { return heard("complete"); }));
    uint8_t bytes[4] = {};
    EXPECT_FALSE(reader->readReleased(bytes, 4));
    EXPECT_EQ(reader->available(), 2u);
    EXPECT_TRUE(reader->readReleased(bytes, 2));
    EXPECT_EQ(bytes[1], KnownBytesSource::byteAt(1));
}

// The close comes from the first progress handler: each chunk waits for the
// main thread to take the one before, so at most one more is released after
// it. Closed after a drain instead, the run could already be complete: one
// drain takes every notice that comes within its budget, and a worker that
// keeps pace with it (spinning rather than asleep, as slow locks keep it
// under ThreadSanitizer) can release all hundred chunks in that one drain.
TEST_F(MediaStreamReaderTest, CloseWhileReleasingGivesCloseAndNoComplete) {
    makeReader(std::make_unique<KnownBytesSource>(100 * 8192));
    stream->onProgress = [&] {
        if (stream->events.size() == 1)
            reader->close();
    };
    reader->start();
    ASSERT_TRUE(waitFor([&] { return heard("close"); }));
    settle();
    EXPECT_FALSE(heard("complete"));
    EXPECT_EQ(stream->events.back(), "close");
}

TEST_F(MediaStreamReaderTest, NoImageGivesOnlyAStreamError) {
    makeReader(std::make_unique<PlatformMediaBuffer>());
    reader->start();
    ASSERT_TRUE(waitFor([&] { return !stream->events.empty(); }));
    settle();
    EXPECT_EQ(stream->events, std::vector<std::string>{"ioError 2032"});
    EXPECT_TRUE(reader->isClosed());
    EXPECT_FALSE(reader->isOpen());
}

TEST_F(MediaStreamReaderTest, NotOpenUntilTheEncodingExists) {
    std::atomic<bool> gate{false};
    makeReader(std::make_unique<KnownBytesSource>(10, &gate));
    EXPECT_FALSE(reader->isOpen());
    reader->start();
    settle();
    EXPECT_FALSE(reader->isOpen());
    EXPECT_TRUE(stream->events.empty());
    gate = true;
    ASSERT_TRUE(waitFor([&] { return heard("complete"); }));
    EXPECT_TRUE(reader->isOpen());
}

TEST_F(MediaStreamReaderTest, AnEmptyEncodingReleasesNothingUntilClosed) {
    makeReader(std::make_unique<KnownBytesSource>(0));
    reader->start();
    ASSERT_TRUE(waitFor([&] { return reader->isOpen(); }));
    settle();
    EXPECT_TRUE(stream->events.empty());
    reader->close();
    ASSERT_TRUE(waitFor([&] { return heard("close"); }));
    EXPECT_EQ(stream->events, std::vector<std::string>{"close"});
}

TEST_F(MediaStreamReaderTest, StartRightAfterCloseRunsOneNewCycleFromTheStart) {
    makeReader(std::make_unique<KnownBytesSource>(100 * 8192));
    reader->start();
    ASSERT_TRUE(waitFor([&] { return !stream->events.empty(); }));
    reader->close();
    reader->start();
    stream->events.clear();
    ASSERT_TRUE(waitFor([&] { return heard("complete"); }));
    settle();
    EXPECT_FALSE(heard("close"));
    EXPECT_EQ(stream->events.back(), "complete");
    EXPECT_EQ(stream->events[stream->events.size() - 2], "progress 819200/819200");
    EXPECT_EQ(reader->available(), 100u * 8192);
}

// A picked image's encoding runs on the worker while script asks whether
// the stream is open: the answer turns true only with the whole encoding.
TEST_F(MediaStreamReaderTest, APickedImageOpensOnlyOnceItsEncodingExists) {
    auto image = std::make_shared<ioskit::PickedImage>();
    image->width = 512;
    image->height = 384;
    image->bgra.assign(size_t(image->width) * size_t(image->height) * 4, 0x80);
    auto source = std::make_unique<PlatformMediaBuffer>();
    source->setImage(std::move(image));
    makeReader(std::move(source));
    reader->start();
    ASSERT_TRUE(waitFor([&] { return reader->isOpen(); }));
    ASSERT_TRUE(waitFor([&] { return heard("complete"); }));
    uint8_t start[2] = {};
    ASSERT_TRUE(reader->readReleased(start, 2));
    EXPECT_EQ(start[0], 0xFF);
    EXPECT_EQ(start[1], 0xD8);
}

TEST_F(MediaStreamReaderTest, AStreamDroppedInFlightEndsTheCycleQuietly) {
    makeReader(std::make_unique<KnownBytesSource>(100 * 8192));
    reader->start();
    ASSERT_TRUE(waitFor([&] { return !stream->events.empty(); }));
    std::weak_ptr<RecordingStream> watch = stream;
    stream.reset();
    // The reader's own hold lasts only while a notice is queued.
    ASSERT_TRUE(waitFor([&] { return watch.expired(); }));
    stream = std::make_shared<RecordingStream>();
    ASSERT_TRUE(waitFor([&] { return reader->isIdle(); }));
}

}  // namespace
