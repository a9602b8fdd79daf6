#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "Mp4TestSupport.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/media/ProgressiveMediaSource.h"
#include "storage/files/ios/PosixFileManager.h"

namespace media_test {
namespace {

class RecordingHost final : public ProgressiveSourceHost {
public:
    void closeEngine() override { ++closes; }
    void reportStatus(const char* code, const char*, const char*) override { statuses.push_back(code); }
    PlaybackBuffer& playbackBuffer() override { std::abort(); }
    int32_t audioCodecByte() override { return 2048; }
    uint32_t minBufferTime() override { return 0; }
    void restartAsNative(const std::string&) override { std::abort(); }
    int closes = 0;
    std::vector<std::string> statuses;
};

// Polls for at most five seconds.
bool eventually(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct SourceTest : ::testing::Test {
    RecordingHost host;
    PosixFileManager files{"/tmp"};
    std::vector<std::pair<uint8_t, uint32_t>> taken;  // type, time
    uint32_t reports = 0;

    // Moves what the ring holds out, as the per-frame step does, and keeps
    // the reports.
    void drain(ProgressiveMediaSource& source) {
        while (MediaMessage* message = source.ring().take()) {
            taken.push_back({message->type(), message->timestamp()});
            MediaMessage::release(message);
        }
        reports |= source.takeReports();
        source.wakeWorker();
    }
};

Bytes mp3Flv(int tags) {
    Bytes file = flvHeader(true, false);
    for (int i = 0; i < tags; ++i)
        put(file, flvTag(8, uint32_t(i * 26), Bytes(200, uint8_t(i))));
    return file;
}

TEST_F(SourceTest, ADownloadInPiecesPlaysFromTheCacheFile) {
    const Bytes file = mp3Flv(40);
    for (bool withLength : {true, false}) {
        taken.clear();
        reports = 0;
        ProgressiveMediaSource source(&host, &files, 11, false, false);
        source.startPlay("http://127.0.0.1/a.flv", "");
        for (size_t at = 0; at < file.size(); at += 777) {
            const size_t piece = std::min<size_t>(777, file.size() - at);
            source.feed(file.data() + at, piece, withLength ? int64_t(file.size()) : 0);
            drain(source);
        }
        source.feed(nullptr, 0, 0);
        EXPECT_TRUE(source.cacheMode());
        ASSERT_TRUE(eventually([&] {
            drain(source);
            return taken.size() == 40 && (source.flags() & ProgressiveMediaSource::kFlagEndOfData) != 0;
        })) << withLength << " " << taken.size();
        EXPECT_NE(reports & ProgressiveMediaSource::kFlagReportStart, 0u);
        for (size_t i = 0; i < taken.size(); ++i)
            EXPECT_EQ(taken[i].second, uint32_t(i * 26));
        EXPECT_EQ(source.pendingBytes(), 0u);
    }
}

// The first bytes arrive while the worker sleeps between looks for them:
// that feed's wake-up is spent ending the sleep, and the worker still
// reads them without being woken again.
TEST_F(SourceTest, BytesFedWhileTheWorkerWaitsForThemAreRead) {
    const Bytes file = mp3Flv(5);
    ProgressiveMediaSource source(&host, &files, 11, false, false);
    // The worker idles first, so the play's wake-up starts its sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    source.startPlay("http://127.0.0.1/a.flv", "");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    source.feed(file.data(), file.size(), int64_t(file.size()));
    ASSERT_TRUE(eventually([&] {
        while (MediaMessage* message = source.ring().take()) {
            taken.push_back({message->type(), message->timestamp()});
            MediaMessage::release(message);
        }
        return taken.size() == 5;
    })) << taken.size();
}

TEST_F(SourceTest, WithoutATemporaryFileTheDownloadIsHeldInMemory) {
    const char* saved = getenv("TMPDIR");
    const std::string before = saved != nullptr ? saved : "";
    setenv("TMPDIR", "/nonexistent-folder-of-this-test", 1);
    {
        ProgressiveMediaSource source(&host, &files, 11, false, false);
        source.startPlay("http://127.0.0.1/a.flv", "");
        const Bytes file = mp3Flv(5);
        source.feed(file.data(), file.size(), int64_t(file.size()));
        EXPECT_FALSE(source.cacheMode());
        ASSERT_TRUE(eventually([&] {
            drain(source);
            return taken.size() == 5;
        }));
    }
    if (saved != nullptr)
        setenv("TMPDIR", before.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// The loader's counts: what arrived, and the length the download told or
// had at its end; a local file's size from its open.
TEST_F(SourceTest, TheBytesThatArrivedAreCounted) {
    const Bytes file = mp3Flv(20);
    const int64_t size = int64_t(file.size());
    for (bool withLength : {true, false}) {
        ProgressiveMediaSource source(&host, &files, 11, false, false);
        EXPECT_EQ(source.bytesLoaded(), 0);
        EXPECT_EQ(source.bytesTotal(), 0);
        source.startPlay("http://127.0.0.1/a.flv", "");
        source.feed(file.data(), 300, withLength ? size : 0);
        EXPECT_EQ(source.bytesLoaded(), 300) << withLength;
        EXPECT_EQ(source.bytesTotal(), withLength ? size : 0) << withLength;
        source.feed(file.data() + 300, file.size() - 300, withLength ? size : 0);
        source.feed(nullptr, 0, 0);
        ASSERT_TRUE(eventually([&] {
            drain(source);
            return source.bytesTotal() == size;
        })) << withLength;
        EXPECT_EQ(source.bytesLoaded(), size) << withLength;
    }
    const TemporaryFile clip(file, "clip.flv");
    ASSERT_TRUE(clip.written());
    ProgressiveMediaSource local(&host, &files, 11, false, false);
    local.startPlay(clip.url(), clip.path());
    ASSERT_TRUE(eventually([&] {
        drain(local);
        return local.bytesLoaded() == size;
    }));
    EXPECT_EQ(local.bytesTotal(), size);
}

TEST_F(SourceTest, ATextDownloadIsNotFoundOnceEightBytesArrived) {
    ProgressiveMediaSource source(&host, &files, 11, false, false);
    source.startPlay("http://127.0.0.1/a.txt", "");
    source.feed(reinterpret_cast<const uint8_t*>("hello"), 5, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    drain(source);
    EXPECT_EQ(reports, 0u);
    source.feed(reinterpret_cast<const uint8_t*>(" world"), 6, 0);
    ASSERT_TRUE(eventually([&] {
        drain(source);
        return reports != 0;
    }));
    EXPECT_EQ(reports, ProgressiveMediaSource::kFlagReportNotFound);
    // Once: nothing more is reported.
    reports = 0;
    source.feed(reinterpret_cast<const uint8_t*>("again..."), 8, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    drain(source);
    EXPECT_EQ(reports, 0u);
    // A download that ends without a byte is not found at once.
    ProgressiveMediaSource empty(&host, &files, 11, false, false);
    empty.startPlay("http://127.0.0.1/b.flv", "");
    empty.feed(nullptr, 0, 0);
    EXPECT_EQ(host.statuses, std::vector<std::string>{"NetStream.Play.StreamNotFound"});
}

TEST_F(SourceTest, ALocalMp4PlaysFromItsMetadataAndSeeks) {
    const TemporaryFile movie(buildMovie({avcTrack(), aacTrack()}), "clip.mp4");
    ASSERT_TRUE(movie.written());
    {
        ProgressiveMediaSource source(&host, &files, 11, false, false);
        source.startPlay(movie.url(), movie.path());
        ASSERT_TRUE(eventually([&] {
            drain(source);
            return taken.size() == 11;
        })) << taken.size();
        EXPECT_EQ(taken[0].first, 18);  // onMetaData first
        EXPECT_EQ(taken.back(), (std::pair<uint8_t, uint32_t>{9, 120}));
        taken.clear();
        source.seek(85);
        ASSERT_TRUE(eventually([&] {
            drain(source);
            return (reports & ProgressiveMediaSource::kFlagReportSeekNotify) != 0 && taken.size() >= 3;
        }));
        EXPECT_EQ(taken[0], (std::pair<uint8_t, uint32_t>{9, 80}));
    }
    {
        reports = 0;
        ProgressiveMediaSource missing(&host, &files, 11, false, false);
        missing.startPlay("file:///nowhere.mp4", movie.folder() + "/nowhere.mp4");
        ASSERT_TRUE(eventually([&] {
            drain(missing);
            return reports != 0;
        }));
        EXPECT_EQ(reports, ProgressiveMediaSource::kFlagReportNotFound);
    }
}

}  // namespace
}  // namespace media_test
