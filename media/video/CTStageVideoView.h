// CTStageVideoView: the stage plane of a NetStream that plays a URL on a
// StageVideo through the platform's movie player instead of the engine's
// own readers and decoders. It owns the movie view (placed behind the stage
// view) and the controller that drives the player and turns its notices
// into NetStream statuses and StageVideo render states.
//
// The plane reaches the StageVideo, its NetStream engine and the player
// through a StageVideoViewHost; every host call that reaches script runs
// under the player's entry guard, and none does once the StageVideo is
// gone, has no engine, or the player is closing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "media/video/StagePlane.h"
#include "platform/ioskit/MoviePlayer.h"

class CTStageVideoView;
class CTVideoViewController;

class StageVideoViewHost {
public:
    virtual ~StageVideoViewHost() = default;
    // The StageVideo script object still lives.
    virtual bool stageVideoAlive() = 0;
    virtual void setStageVideoVisible(bool visible) = 0;
    // The StageVideo's node changed: the view places its planes again.
    virtual void stageVideoChanged() = 0;
    // The player's stage view, null when it has none.
    virtual ioskit::StageViewState* stageView() = 0;
    // A NetStream status of the linked engine.
    virtual void sendStatus(const char* code, const char* level) = 0;
    // The engine takes the stream as stopped.
    virtual void markStreamStopped() = 0;
    // The engine's end-of-play notification.
    virtual void notifyEndOfPlay() = 0;
    virtual int32_t contentVersion() = 0;
    // "renderState" (null description: none).
    virtual void dispatchRenderState(int32_t status, int32_t colorSpace, const char* description) = 0;
    // The view's root content comes from the maker's own domain.
    virtual bool rootFromMakerDomain() = 0;
    // The engine's video width and height (its video sink is marked
    // changed).
    virtual void setEngineVideoSize(int32_t width, int32_t height) = 0;
    // The native path of an "app:/" or "app-storage:/" URL's file (its
    // scheme in lower case) when it exists, else none.
    virtual std::optional<std::string> resolveAppFile(const std::string& url) = 0;
    // The calling code's compatibility flags select "likely to keep up" as
    // the buffer-full signal.
    virtual bool keepUpSignalsBufferFull() = 0;
    // The plane renders the engine's picture itself (null: no longer); the
    // StageVideo then gives it where to show and which part.
    virtual void attachRenderer(CTStageVideoView* plane) = 0;
};

class CTStageVideoView final : public StagePlane {
public:
    // renderState's descriptions.
    static constexpr const char* kPlayingDescription = "iOS,H264,,,StageVideo";
    static constexpr const char* kViewDescription = "iOS,StageVideoView";

    // A plane with its view (frame 0, 0, 10, 10) and controller.
    static std::unique_ptr<CTStageVideoView> create(std::unique_ptr<StageVideoViewHost> host);
    ~CTStageVideoView() override;

    // Places the view behind the player's stage view; the StageVideo
    // places the plane from then on.
    void attach();
    // Shows the source part of the picture (picture pixels) in the
    // destination (view pixels).
    void showPart(const SRECT& destination, const SRECT& source);
    // A URL starting with "app:/" or "app-storage:/" (any case) plays its
    // file; any other as given. A file that cannot be found gives
    // "NetStream.Play.StreamNotFound".
    void play(const std::string& url);
    void stop();
    void pause(bool paused);
    // YES: "NetStream.Seek.Notify"; refused (at or past the duration, no
    // player): "NetStream.Seek.InvalidTime".
    bool seek(int64_t milliseconds);
    double time() const;
    int64_t bytesTotal() const;
    double duration() const;
    bool playing() const { return m_playing; }

    // The picture size: unchanged sizes answer at once; while playing the
    // StageVideo is told it changed.
    bool setVideoSize(int32_t width, int32_t height);
    void setSize(int32_t width, int32_t height) override { setVideoSize(width, height); }
    int32_t width() const override { return m_pictureWidth; }
    int32_t height() const override { return m_pictureHeight; }

    // ---- What the controller calls ----
    void setPlaying(bool on);
    void sendStatus(const char* code, const char* level);
    void sendPlayStop();
    void sendPlayStart();
    // False: playing ends and the view hides first. "accelerated" or
    // "unavailable".
    void sendViewState(bool available);
    void sendMetaData();

    ioskit::MoviePlayerView& view() { return *m_view; }
    CTVideoViewController& controller() { return *m_controller; }
    StageVideoViewHost& host() { return *m_host; }

protected:
    void update() override;

private:
    explicit CTStageVideoView(std::unique_ptr<StageVideoViewHost> host);

    std::unique_ptr<StageVideoViewHost> m_host;
    std::unique_ptr<ioskit::MoviePlayerView> m_view;
    std::unique_ptr<CTVideoViewController> m_controller;
    ioskit::StageViewState* m_stage = nullptr;
    int32_t m_pictureWidth = 0;
    int32_t m_pictureHeight = 0;
    bool m_playing = false;
};
