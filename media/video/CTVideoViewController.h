// CTVideoViewController: drives the movie player for a CTStageVideoView.
// It loads the URL's tracks, plays the item from the asset (from the URL
// for an "m3u8" playlist or when the tracks did not load), observes the
// item's status, buffer and end notices (main thread) and starts playback
// once the item is ready and, with a video track, once the layer can show
// it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ioskit/MoviePlayer.h"

class CTStageVideoView;

class CTVideoViewController {
public:
    enum PlayState : int32_t { kStopped = 0, kPlaying = 1, kPaused = 2 };

    CTVideoViewController(CTStageVideoView& stageView, ioskit::MoviePlayerView& view);
    ~CTVideoViewController();
    CTVideoViewController(const CTVideoViewController&) = delete;
    CTVideoViewController& operator=(const CTVideoViewController&) = delete;

    void initAndPlayMovie(const std::string& url);
    void pause(bool paused);
    // False without a player or when the time is not before the duration.
    bool seek(int64_t milliseconds);
    double getTime() const;
    int64_t getBytesTotal() const;
    void stop();

    PlayState playState() const { return m_playState; }
    double durationSeconds() const { return m_duration; }
    const std::shared_ptr<ioskit::MoviePlayer>& player() const { return m_player; }
    bool layerTimerRunning() const { return m_timer != nullptr; }

private:
    void initializePlayer(const std::shared_ptr<ioskit::MovieItem>& item);
    void observeValue(const std::string& keyPath);
    void playerStatusChange();
    void startPlaying();
    void playerItemDidReachEnd();
    // Polls the layer on every turn of the main queue until it can show the
    // item, then starts playing.
    void startLayerTimer();
    static void pollLayer(CTVideoViewController* controller, std::weak_ptr<bool> alive, std::shared_ptr<bool> timer);
    void cancelLayerTimer();

    CTStageVideoView& m_stageView;
    ioskit::MoviePlayerView& m_view;
    std::shared_ptr<ioskit::MoviePlayer> m_player;
    // The asset whose tracks are loading.
    std::shared_ptr<ioskit::MovieAsset> m_loading;
    double m_duration = 0;
    // Set while the layer timer runs; cleared to cancel it.
    std::shared_ptr<bool> m_timer;
    // Cleared when the controller goes: late completions do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    PlayState m_playState = kStopped;
    bool m_haveItem = false;
    bool m_sentMetaData = false;
    bool m_observingKeepUp = false;
    bool m_videoTrack = false;
};
