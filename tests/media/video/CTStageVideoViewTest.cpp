// The stage-video plane over the movie-player stand-in: statuses and render
// states in order, the ready path with scripted movies, seeks against the
// duration and where the view is framed.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/video/CTStageVideoView.h"
#include "media/video/CTVideoViewController.h"
#include "platform/ioskit/MainThreadQueue.h"

namespace {

struct HostRecord {
    std::vector<std::string> events;
    std::vector<std::string> resolved;
    bool alive = true;
    bool visible = false;
    ioskit::StageViewState stage;
    const CTStageVideoView* renderer = nullptr;
};

class RecordingHost final : public StageVideoViewHost {
public:
    explicit RecordingHost(HostRecord& record) : m_record(record) {}
    bool stageVideoAlive() override { return m_record.alive; }
    void setStageVideoVisible(bool visible) override { m_record.visible = visible; }
    void stageVideoChanged() override {}
    ioskit::StageViewState* stageView() override { return &m_record.stage; }
    void sendStatus(const char* code, const char* level) override {
        m_record.events.push_back(std::string(code) + " " + level);
    }
    void markStreamStopped() override { m_record.events.push_back("stopped"); }
    void notifyEndOfPlay() override { m_record.events.push_back("end of play"); }
    int32_t contentVersion() override { return 12; }
    void dispatchRenderState(int32_t status, int32_t, const char* description) override {
        m_record.events.push_back("renderState " + std::to_string(status) + " " +
                                  (description != nullptr ? description : "-"));
    }
    bool rootFromMakerDomain() override { return true; }
    void setEngineVideoSize(int32_t width, int32_t height) override {
        m_record.events.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    std::optional<std::string> resolveAppFile(const std::string& url) override {
        m_record.resolved.push_back(url);
        return std::nullopt;
    }
    bool keepUpSignalsBufferFull() override { return false; }
    void attachRenderer(CTStageVideoView* plane) override { m_record.renderer = plane; }

private:
    HostRecord& m_record;
};

void settle() {
    for (int i = 0; i < 1000 && ioskit::mainThreadQueue().runPending() > 0; i++) {
    }
}

class StageVideoViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        plane = CTStageVideoView::create(std::make_unique<RecordingHost>(record));
        plane->attach();
    }
    void TearDown() override {
        plane.reset();
        settle();
        ioskit::forgetScriptedMovies();
    }

    HostRecord record;
    std::unique_ptr<CTStageVideoView> plane;
};

TEST_F(StageVideoViewTest, AttachPlacesTheViewBehindTheStage) {
    EXPECT_EQ(record.renderer, plane.get()) << "the plane renders for its engine from attach on";
    EXPECT_TRUE(plane->view().behindStage());
    EXPECT_EQ(record.stage.videoView, &plane->view());
    plane.reset();
    EXPECT_EQ(record.stage.videoView, nullptr);
    EXPECT_EQ(record.renderer, nullptr);
}

TEST_F(StageVideoViewTest, AppUrlsResolveWhateverTheirCaseAndAMissingFileIsNotFound) {
    plane->play("APP:/m.mp4");
    plane->play("App-Storage:/n.mp4");
    EXPECT_EQ(record.resolved, (std::vector<std::string>{"app:/m.mp4", "app-storage:/n.mp4"}));
    EXPECT_EQ(record.events, (std::vector<std::string>{"NetStream.Play.StreamNotFound error",
                                                       "NetStream.Play.StreamNotFound error"}));
    EXPECT_FALSE(plane->playing());
}

TEST_F(StageVideoViewTest, AnUnscriptedItemFailsAsUnavailable) {
    for (const char* url : {"http://127.0.0.1/m.mp4", "http://127.0.0.1/live.m3u8"}) {
        record.events.clear();
        plane->play(url);
        EXPECT_TRUE(plane->playing());
        settle();
        EXPECT_EQ(record.events, (std::vector<std::string>{"renderState 0 iOS,StageVideoView",
                                                           "NetStream.Play.Failed error"}))
            << url;
        EXPECT_FALSE(plane->playing());
        EXPECT_TRUE(plane->view().hidden());
        EXPECT_EQ(plane->controller().playState(), CTVideoViewController::kStopped);
    }
}

TEST_F(StageVideoViewTest, AScriptedItemReportsItsSizeThenStartsOnceItsLayerIsReady) {
    const std::vector<std::string> started{"size 320x240", "renderState 2 iOS,H264,,,StageVideo",
                                           "NetStream.Play.Start status"};
    for (bool layerReadyAtOnce : {true, false}) {
        record.events.clear();
        const std::string url = layerReadyAtOnce ? "http://127.0.0.1/a.mp4" : "http://127.0.0.1/b.mp4";
        ioskit::scriptMovie(url, {{{true, 320, 240, 4000}, {false, 0, 0, 1000}}, 10.0, layerReadyAtOnce});
        plane->play(url);
        settle();
        if (!layerReadyAtOnce) {
            EXPECT_EQ(record.events, std::vector<std::string>{"size 320x240"});
            EXPECT_TRUE(plane->controller().layerTimerRunning());
            plane->view().setReadyForDisplay(true);
            settle();
            EXPECT_FALSE(plane->controller().layerTimerRunning());
        }
        EXPECT_EQ(record.events, started) << url;
        EXPECT_EQ(plane->width(), 320);
        EXPECT_TRUE(record.visible);
        EXPECT_FALSE(record.stage.opaque);
        EXPECT_EQ(plane->controller().player()->rate(), 1);
        EXPECT_DOUBLE_EQ(plane->duration(), 10.0);
        EXPECT_EQ(plane->bytesTotal(), 5000);
    }
}

TEST_F(StageVideoViewTest, APlaylistPlaysFromItsUrlEvenWhenItsTracksLoad) {
    ioskit::scriptMovie("http://127.0.0.1/p.m3u8", {{{true, 640, 360, 4000}}, 30.0, true});
    plane->play("http://127.0.0.1/p.m3u8");
    settle();
    ASSERT_NE(plane->controller().player(), nullptr);
    // The item's own asset never loaded its tracks: nothing to count.
    EXPECT_EQ(plane->bytesTotal(), 0);
    EXPECT_EQ(record.events.back(), "NetStream.Play.Start status");
}

TEST_F(StageVideoViewTest, APauseBeforeTheItemIsReadyKeepsItFromStarting) {
    ioskit::scriptMovie("http://127.0.0.1/a.mp4", {{{true, 320, 240, 0}}, 10.0, true});
    plane->play("http://127.0.0.1/a.mp4");
    ioskit::mainThreadQueue().runPending();  // tracks load, the item is made
    plane->pause(true);
    settle();
    EXPECT_EQ(plane->controller().playState(), CTVideoViewController::kPaused);
    EXPECT_TRUE(record.events.empty());
    EXPECT_EQ(plane->controller().player()->rate(), 0);
}

TEST_F(StageVideoViewTest, SeeksBeforeTheDurationOnlyAndTheEndStops) {
    ioskit::scriptMovie("http://127.0.0.1/a.mp4", {{{true, 320, 240, 0}}, 10.0, true});
    EXPECT_FALSE(plane->seek(0));  // no player yet
    plane->play("http://127.0.0.1/a.mp4");
    settle();
    record.events.clear();
    EXPECT_TRUE(plane->seek(9999));
    EXPECT_FALSE(plane->seek(10000));
    EXPECT_FALSE(plane->seek(20000));
    plane->controller().player()->currentItem()->reachEnd();
    settle();
    EXPECT_EQ(record.events,
              (std::vector<std::string>{"NetStream.Seek.Notify status", "NetStream.Seek.InvalidTime error",
                                        "NetStream.Seek.InvalidTime error", "stopped",
                                        "NetStream.Play.Stop status", "end of play"}));
    EXPECT_EQ(plane->controller().playState(), CTVideoViewController::kStopped);
}

TEST_F(StageVideoViewTest, TheViewIsFramedInScreenPointsAndHiddenOnAnEmptyRectangle) {
    record.stage.screenScale = 2;
    plane->setVideoSize(320, 240);
    plane->setSourceRect({0, 320, 0, 240});
    plane->setRectangle({100, 740, 50, 530});
    plane->updateViewport(true);
    const ioskit::ViewFrame& frame = plane->view().frame();
    EXPECT_DOUBLE_EQ(frame.x, 50);
    EXPECT_DOUBLE_EQ(frame.y, 25);
    EXPECT_DOUBLE_EQ(frame.width, 320);
    EXPECT_DOUBLE_EQ(frame.height, 240);

    plane->setPlaying(true);
    plane->setRectangle({100, 100, 50, 530});
    plane->updateViewport(false);
    EXPECT_TRUE(plane->view().hidden());
    EXPECT_FALSE(record.visible);
    EXPECT_TRUE(record.stage.opaque);
}

}  // namespace
