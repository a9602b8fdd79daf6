// The movie player: assets that load their tracks, items that report their
// status, buffer, end and layer notices, a player that plays one item, and
// the view behind the stage view that shows it. Every notice reaches its
// observer on the main thread (through the main-thread queue), never inside
// the call that caused it.
//
// Nothing here decodes H.264: an item fails ("unavailable") once its tracks
// load. A test scripts the movie of a URL (its tracks and duration) to reach
// the ready path, and moves the item's buffer and end and the layer's
// readiness by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ioskit {

struct MovieTrack {
    bool video = true;
    int32_t width = 0;
    int32_t height = 0;
    int64_t sampleBytes = 0;
};

// What a test says a URL's movie holds.
struct ScriptedMovie {
    std::vector<MovieTrack> tracks;
    double durationSeconds = 0;
    // The layer is ready for display as soon as it shows the item.
    bool layerReadyAtOnce = true;
};

// The movies tests scripted, by URL (main thread).
void scriptMovie(const std::string& url, const ScriptedMovie& movie);
void forgetScriptedMovies();

class MovieAsset : public std::enable_shared_from_this<MovieAsset> {
public:
    explicit MovieAsset(std::string url);
    const std::string& url() const { return m_url; }
    // Loads the tracks; the completion runs on the main thread with
    // whether they loaded (a scripted movie's, or a file that exists), when
    // the asset is still held.
    void loadTracks(std::function<void(bool loaded)> completion);
    const std::vector<MovieTrack>& tracks() const { return m_tracks; }

private:
    std::string m_url;
    std::vector<MovieTrack> m_tracks;
};

class MovieItem : public std::enable_shared_from_this<MovieItem> {
public:
    enum class Status { kUnknown, kReady, kFailed };
    using Observer = std::function<void(const std::string& keyPath)>;

    // From a URL alone or from an asset whose tracks loaded. The status
    // notice follows on the main thread: ready for a scripted movie,
    // failed ("unavailable") for any other.
    static std::shared_ptr<MovieItem> fromUrl(const std::string& url);
    static std::shared_ptr<MovieItem> fromAsset(const std::shared_ptr<MovieAsset>& asset);

    const std::string& url() const { return m_url; }
    const std::shared_ptr<MovieAsset>& asset() const { return m_asset; }
    Status status() const { return m_status; }
    const std::string& error() const { return m_error; }
    const std::vector<MovieTrack>& tracks() const { return m_tracks; }
    double durationSeconds() const { return m_duration; }
    bool bufferFull() const { return m_bufferFull; }
    bool bufferEmpty() const { return m_bufferEmpty; }
    bool likelyToKeepUp() const { return m_likelyToKeepUp; }

    // The observer of one key path ("status", "timedMetadata",
    // "playbackBufferFull", "playbackBufferEmpty",
    // "playbackLikelyToKeepUp"); one per path, replaced by a later one.
    void observe(const std::string& keyPath, Observer observer);
    void stopObserving(const std::string& keyPath);
    bool observing(const std::string& keyPath) const { return m_observers.count(keyPath) != 0; }
    // The did-play-to-end notice.
    void observeEnd(std::function<void()> observer) { m_endObserver = std::move(observer); }
    void stopObservingEnd() { m_endObserver = nullptr; }

    // ---- What tests move ----
    void setBufferFull(bool full);
    void setBufferEmpty(bool empty);
    void setLikelyToKeepUp(bool likely);
    void reachEnd();

private:
    MovieItem(std::string url, std::shared_ptr<MovieAsset> asset);
    void postStatus();
    // The observer runs later on the main thread, when it still observes.
    void notify(const std::string& keyPath);

    std::string m_url;
    std::shared_ptr<MovieAsset> m_asset;
    Status m_status = Status::kUnknown;
    std::string m_error;
    std::vector<MovieTrack> m_tracks;
    double m_duration = 0;
    bool m_scripted = false;
    bool m_bufferFull = false;
    bool m_bufferEmpty = false;
    bool m_likelyToKeepUp = false;
    bool m_layerReadyAtOnce = true;
    std::map<std::string, Observer> m_observers;
    std::function<void()> m_endObserver;

    friend class MoviePlayerView;
};

class MoviePlayer {
public:
    explicit MoviePlayer(std::shared_ptr<MovieItem> item) : m_item(std::move(item)) {}
    const std::shared_ptr<MovieItem>& currentItem() const { return m_item; }
    double rate() const { return m_rate; }
    void play() { m_rate = 1; }
    void pause() { m_rate = 0; }
    void seek(double seconds) { m_time = seconds; }
    double currentTimeSeconds() const { return m_time; }
    // Tests move the play head.
    void setCurrentTimeSeconds(double seconds) { m_time = seconds; }

private:
    std::shared_ptr<MovieItem> m_item;
    double m_rate = 0;
    double m_time = 0;
};

// A frame in screen points.
struct ViewFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The view whose layer shows a player's item, placed behind the stage view.
class MoviePlayerView {
public:
    explicit MoviePlayerView(const ViewFrame& frame) : m_frame(frame) {}
    const ViewFrame& frame() const { return m_frame; }
    void setFrame(const ViewFrame& frame) { m_frame = frame; }
    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    const std::shared_ptr<MoviePlayer>& player() const { return m_player; }
    void setPlayer(std::shared_ptr<MoviePlayer> player) {
        m_player = std::move(player);
        m_readyForDisplay = false;
    }
    // The layer fills the view without keeping the picture's aspect.
    bool resizesToFill() const { return m_resizeToFill; }
    void setResizesToFill(bool on) { m_resizeToFill = on; }
    // Whether the layer has a picture of its item to show.
    bool readyForDisplay() const;
    // Tests make a slow layer ready.
    void setReadyForDisplay(bool ready) { m_readyForDisplay = ready; }
    // Placed behind the stage view (index 0 of its superview), or taken out.
    bool behindStage() const { return m_behindStage; }
    void placeBehindStage() { m_behindStage = true; }
    void removeFromSuperview() { m_behindStage = false; }

private:
    ViewFrame m_frame;
    bool m_hidden = false;
    bool m_resizeToFill = false;
    bool m_readyForDisplay = false;
    bool m_behindStage = false;
    std::shared_ptr<MoviePlayer> m_player;
};

// What the movie view lies behind: the stage view's layer opacity, its y
// translation, the scale of its screen, and the video view its controller
// knows.
struct StageViewState {
    bool opaque = true;
    double translateY = 0;
    double screenScale = 1;
    MoviePlayerView* videoView = nullptr;
};

}  // namespace ioskit
