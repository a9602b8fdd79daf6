#include "platform/ioskit/MoviePlayer.h"

#include <sys/stat.h>

#include <utility>

#include "platform/ioskit/MainThreadQueue.h"

namespace ioskit {

namespace {

std::map<std::string, ScriptedMovie>& scriptedMovies() {
    static std::map<std::string, ScriptedMovie> movies;
    return movies;
}

const ScriptedMovie* scriptedMovieOf(const std::string& url) {
    auto found = scriptedMovies().find(url);
    return found != scriptedMovies().end() ? &found->second : nullptr;
}

bool fileUrlExists(const std::string& url) {
    static constexpr char kFilePrefix[] = "file://";
    if (url.rfind(kFilePrefix, 0) != 0)
        return false;
    struct stat info {};
    return ::stat(url.c_str() + sizeof(kFilePrefix) - 1, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void scriptMovie(const std::string& url, const ScriptedMovie& movie) {
    scriptedMovies()[url] = movie;
}

void forgetScriptedMovies() {
    scriptedMovies().clear();
}

MovieAsset::MovieAsset(std::string url) : m_url(std::move(url)) {}

void MovieAsset::loadTracks(std::function<void(bool loaded)> completion) {
    std::weak_ptr<MovieAsset> weak = weak_from_this();
    mainThreadQueue().post([weak, completion = std::move(completion)] {
        std::shared_ptr<MovieAsset> asset = weak.lock();
        if (!asset)
            return;
        const ScriptedMovie* movie = scriptedMovieOf(asset->m_url);
        if (movie != nullptr)
            asset->m_tracks = movie->tracks;
        completion(movie != nullptr || fileUrlExists(asset->m_url));
    });
}

MovieItem::MovieItem(std::string url, std::shared_ptr<MovieAsset> asset)
    : m_url(std::move(url)), m_asset(std::move(asset)) {}

std::shared_ptr<MovieItem> MovieItem::fromUrl(const std::string& url) {
    std::shared_ptr<MovieItem> item(new MovieItem(url, std::make_shared<MovieAsset>(url)));
    item->postStatus();
    return item;
}

std::shared_ptr<MovieItem> MovieItem::fromAsset(const std::shared_ptr<MovieAsset>& asset) {
    std::shared_ptr<MovieItem> item(new MovieItem(asset->url(), asset));
    item->postStatus();
    return item;
}

void MovieItem::postStatus() {
    std::weak_ptr<MovieItem> weak = weak_from_this();
    mainThreadQueue().post([weak] {
        std::shared_ptr<MovieItem> item = weak.lock();
        if (!item)
            return;
        if (const ScriptedMovie* movie = scriptedMovieOf(item->m_url)) {
            item->m_status = Status::kReady;
            item->m_tracks = movie->tracks;
            item->m_duration = movie->durationSeconds;
            item->m_layerReadyAtOnce = movie->layerReadyAtOnce;
            item->m_scripted = true;
        } else {
            // No decoder of H.264 or of any other movie codec here.
            item->m_status = Status::kFailed;
            item->m_error = "unavailable";
        }
        if (item->observing("status"))
            item->m_observers["status"]("status");
    });
}

void MovieItem::observe(const std::string& keyPath, Observer observer) {
    m_observers[keyPath] = std::move(observer);
}

void MovieItem::stopObserving(const std::string& keyPath) {
    m_observers.erase(keyPath);
}

void MovieItem::notify(const std::string& keyPath) {
    std::weak_ptr<MovieItem> weak = weak_from_this();
    mainThreadQueue().post([weak, keyPath] {
        std::shared_ptr<MovieItem> item = weak.lock();
        if (!item || !item->observing(keyPath))
            return;
        // A copy: the observer may stop observing from inside.
        Observer observer = item->m_observers[keyPath];
        observer(keyPath);
    });
}

void MovieItem::setBufferFull(bool full) {
    m_bufferFull = full;
    notify("playbackBufferFull");
}

void MovieItem::setBufferEmpty(bool empty) {
    m_bufferEmpty = empty;
    notify("playbackBufferEmpty");
}

void MovieItem::setLikelyToKeepUp(bool likely) {
    m_likelyToKeepUp = likely;
    notify("playbackLikelyToKeepUp");
}

void MovieItem::reachEnd() {
    std::weak_ptr<MovieItem> weak = weak_from_this();
    mainThreadQueue().post([weak] {
        std::shared_ptr<MovieItem> item = weak.lock();
        if (!item || !item->m_endObserver)
            return;
        std::function<void()> observer = item->m_endObserver;
        observer();
    });
}

bool MoviePlayerView::readyForDisplay() const {
    if (m_readyForDisplay)
        return true;
    const MovieItem* item = m_player ? m_player->currentItem().get() : nullptr;
    return item != nullptr && item->m_scripted && item->m_layerReadyAtOnce;
}

}  // namespace ioskit
