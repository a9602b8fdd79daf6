#include "media/video/CTVideoViewController.h"

#include <strings.h>

#include <cmath>

#include "media/video/CTStageVideoView.h"
#include "platform/ioskit/MainThreadQueue.h"

namespace {

const char* const kItemKeyPaths[] = {"status", "timedMetadata", "playbackBufferFull", "playbackBufferEmpty"};

bool isPlaylistUrl(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    return ::strcasecmp(path.c_str() + dot + 1, "m3u8") == 0;
}

}  // namespace

CTVideoViewController::CTVideoViewController(CTStageVideoView& stageView, ioskit::MoviePlayerView& view)
    : m_stageView(stageView), m_view(view) {}

CTVideoViewController::~CTVideoViewController() {
    *m_alive = false;
    stop();
    m_player.reset();
}

void CTVideoViewController::initAndPlayMovie(const std::string& url) {
    stop();
    const bool playlist = isPlaylistUrl(url);
    m_loading = std::make_shared<ioskit::MovieAsset>(url);
    std::weak_ptr<bool> alive = m_alive;
    m_loading->loadTracks([this, alive, url, playlist](bool loaded) {
        if (alive.expired() || !m_loading)
            return;
        const std::shared_ptr<ioskit::MovieAsset> asset = std::move(m_loading);
        initializePlayer(!loaded || playlist ? ioskit::MovieItem::fromUrl(url)
                                             : ioskit::MovieItem::fromAsset(asset));
    });
}

void CTVideoViewController::initializePlayer(const std::shared_ptr<ioskit::MovieItem>& item) {
    if (m_haveItem)
        return;
    m_playState = kPlaying;
    m_haveItem = true;
    for (const char* keyPath : kItemKeyPaths)
        item->observe(keyPath, [this](const std::string& path) { observeValue(path); });
    item->observeEnd([this] { playerItemDidReachEnd(); });
    m_player = std::make_shared<ioskit::MoviePlayer>(item);
    m_view.setPlayer(m_player);
    m_view.setResizesToFill(true);
}

void CTVideoViewController::observeValue(const std::string& keyPath) {
    if (!m_player || !m_player->currentItem())
        return;
    const ioskit::MovieItem& item = *m_player->currentItem();
    auto kick = [this] {
        if (m_playState == kPlaying && m_player->rate() == 0)
            m_player->play();
    };
    if (keyPath == "status") {
        playerStatusChange();
    } else if (keyPath == "playbackBufferFull") {
        if (!item.bufferFull())
            return;
        kick();
        if (!m_stageView.host().keepUpSignalsBufferFull())
            m_stageView.sendStatus("NetStream.Buffer.Full", "status");
    } else if (keyPath == "playbackBufferEmpty") {
        if (item.bufferEmpty())
            m_stageView.sendStatus("NetStream.Buffer.Empty", "status");
    } else if (keyPath == "playbackLikelyToKeepUp") {
        if (!item.likelyToKeepUp())
            return;
        kick();
        if (m_stageView.host().keepUpSignalsBufferFull())
            m_stageView.sendStatus("NetStream.Buffer.Full", "status");
    }
    // "timedMetadata" is read by no one.
}

void CTVideoViewController::playerStatusChange() {
    if (!m_player || !m_player->currentItem())
        return;
    const std::shared_ptr<ioskit::MovieItem> item = m_player->currentItem();
    if (item->status() == ioskit::MovieItem::Status::kFailed) {
        m_stageView.sendViewState(false);
        m_stageView.sendStatus("NetStream.Play.Failed", "error");
        stop();
        return;
    }
    if (item->status() != ioskit::MovieItem::Status::kReady || m_playState != kPlaying)
        return;
    if (!m_sentMetaData) {
        m_sentMetaData = true;
        m_duration = item->durationSeconds();
        int32_t width = 0;
        int32_t height = 0;
        for (const ioskit::MovieTrack& track : item->tracks()) {
            if (!track.video)
                continue;
            m_videoTrack = true;
            if (width == 0 && height == 0 && (track.width != 0 || track.height != 0)) {
                width = track.width;
                height = track.height;
            }
        }
        m_stageView.setVideoSize(width, height);
        m_stageView.sendMetaData();
    }
    if (m_videoTrack && !m_view.readyForDisplay() && m_timer == nullptr) {
        startLayerTimer();
        return;
    }
    startPlaying();
}

void CTVideoViewController::startLayerTimer() {
    m_timer = std::make_shared<bool>(true);
    pollLayer(this, m_alive, m_timer);
}

void CTVideoViewController::pollLayer(CTVideoViewController* controller, std::weak_ptr<bool> alive,
                                      std::shared_ptr<bool> timer) {
    ioskit::mainThreadQueue().post([controller, alive = std::move(alive), timer = std::move(timer)] {
        if (alive.expired() || !*timer)
            return;
        if (!controller->m_view.readyForDisplay()) {
            pollLayer(controller, alive, timer);
            return;
        }
        controller->cancelLayerTimer();
        controller->startPlaying();
    });
}

void CTVideoViewController::cancelLayerTimer() {
    if (m_timer)
        *m_timer = false;
    m_timer.reset();
}

void CTVideoViewController::startPlaying() {
    if (!m_player || m_player->rate() != 0)
        return;
    m_stageView.sendPlayStart();
    if (!m_observingKeepUp && m_player->currentItem()) {
        m_observingKeepUp = true;
        m_player->currentItem()->observe("playbackLikelyToKeepUp",
                                         [this](const std::string& path) { observeValue(path); });
    }
    m_player->play();
}

void CTVideoViewController::playerItemDidReachEnd() {
    m_stageView.sendPlayStop();
    m_playState = kStopped;
}

void CTVideoViewController::pause(bool paused) {
    if (!m_player)
        return;
    if (paused) {
        m_playState = kPaused;
        m_player->pause();
    } else {
        m_playState = kPlaying;
        m_player->play();
    }
}

bool CTVideoViewController::seek(int64_t milliseconds) {
    if (!m_player || !m_player->currentItem())
        return false;
    // Compared in milliseconds, as the time was given.
    const double durationMs = std::floor(m_player->currentItem()->durationSeconds() * 1000);
    if (!(durationMs > double(milliseconds)))
        return false;
    m_player->seek(double(milliseconds) / 1000);
    if (m_playState != kPaused)
        m_player->play();
    return true;
}

double CTVideoViewController::getTime() const {
    return m_player && m_player->currentItem() ? m_player->currentTimeSeconds() : 0;
}

int64_t CTVideoViewController::getBytesTotal() const {
    if (!m_player || !m_player->currentItem() || !m_player->currentItem()->asset())
        return 0;
    int64_t total = 0;
    for (const ioskit::MovieTrack& track : m_player->currentItem()->asset()->tracks())
        total += track.sampleBytes;
    return total;
}

void CTVideoViewController::stop() {
    cancelLayerTimer();
    // A stopped controller starts no item whose tracks were still loading.
    m_loading.reset();
    if (m_player && m_player->currentItem()) {
        ioskit::MovieItem& item = *m_player->currentItem();
        m_haveItem = false;
        m_player->pause();
        for (const char* keyPath : kItemKeyPaths)
            item.stopObserving(keyPath);
        if (m_observingKeepUp)
            item.stopObserving("playbackLikelyToKeepUp");
        item.stopObservingEnd();
    }
    m_observingKeepUp = false;
    m_stageView.setVideoSize(0, 0);
    m_playState = kStopped;
    m_sentMetaData = false;
    m_videoTrack = false;
}
