// NullConnectionPlayerLink: the player's side of a script NetStream on a
// connection to null. It resolves and checks the URLs the stream plays,
// turns local ones into paths, and downloads remote ones through the
// player's URL request queue with a loader whose bytes go to the stream's
// progressive source. It calls the client's onSeekPoint and onPlayStatus
// and reports the seek points of appendBytes mode. While it lives, the player steps its
// stream each frame.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "net/stream/media/ProgressiveStreamControl.h"

#include "net/url/provider/URLStreamLoaderMaker.h"
#include "vm/values/TaggedValue.h"

class CorePlayer;
class CTStageVideoView;
class SecurityContext;
class UrlStreamSecurity;

namespace PlayerScript {

class BoundNetStreamEngine;

class NullConnectionPlayerLink final : public ProgressivePlayerLink {
public:
    // What a download feeds: cleared when the stream stops it. The queued
    // request makes its loader from it.
    struct Feed final : URLStreamLoaderMaker, std::enable_shared_from_this<Feed> {
        ProgressiveMediaSource* source = nullptr;
        URLStreamLoader* makeLoader(CorePlayer* player) override;
    };

    NullConnectionPlayerLink(CorePlayer* player, BoundNetStreamEngine* stream, SecurityContext* context);
    ~NullConnectionPlayerLink() override;

    PlayUrl resolvePlayUrl(const std::string& url) override;
    bool requestDownload(const std::string& url, uint32_t kind, ProgressiveMediaSource* source) override;
    void stopDownloads(ProgressiveMediaSource* source) override;
    CTFileManager* fileManager() override;
    void callSeekPoint(double seconds, double position) override;
    void reportSeekPoint(double seconds) override;
    void callPlayComplete() override;
    bool hasNativeTarget() override;
    // The StageVideo's movie-player plane, made on the first play and kept
    // for later ones, plays the URL.
    void playNative(const std::string& url) override;
    void pauseNative(bool paused) override;
    void seekNative(double milliseconds) override;
    void stopNative() override;

private:
    // The client's method of that name, when it has one; script errors are
    // reported, not passed on.
    void callClient(const char* name, std::initializer_list<Nerith::TaggedValue> arguments);

    CorePlayer* m_player;
    BoundNetStreamEngine* m_stream;
    // Holds the requester's context for the stream's life.
    std::unique_ptr<UrlStreamSecurity> m_requester;
    std::vector<std::shared_ptr<Feed>> m_feeds;
    std::unique_ptr<CTStageVideoView> m_nativePlane;
};

}  // namespace PlayerScript
