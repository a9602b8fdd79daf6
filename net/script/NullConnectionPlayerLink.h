// NullConnectionPlayerLink: the player's side of a script NetStream on a
// connection to null. It resolves and checks the URLs the stream plays,
// turns local ones into paths, and downloads remote ones with a loader
// whose bytes go to the stream's progressive source. While it lives, the
// player steps its stream each frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/stream/media/ProgressiveStreamControl.h"

class CorePlayer;
class NetStreamEngine;
class SecurityContext;
class UrlStreamSecurity;

namespace PlayerScript {

class NullConnectionPlayerLink final : public ProgressivePlayerLink {
public:
    // What a download feeds: cleared when the stream stops it.
    struct Feed {
        ProgressiveMediaSource* source = nullptr;
    };

    NullConnectionPlayerLink(CorePlayer* player, NetStreamEngine* stream, SecurityContext* context, int32_t contentVersion);
    ~NullConnectionPlayerLink() override;

    PlayUrl resolvePlayUrl(const std::string& url) override;
    bool requestDownload(const std::string& url, uint32_t kind, ProgressiveMediaSource* source) override;
    void stopDownloads(ProgressiveMediaSource* source) override;
    CTFileManager* fileManager() override;

private:
    CorePlayer* m_player;
    NetStreamEngine* m_stream;
    int32_t m_contentVersion;
    // Holds the requester's context for the stream's life.
    std::unique_ptr<UrlStreamSecurity> m_requester;
    std::vector<std::shared_ptr<Feed>> m_feeds;
};

}  // namespace PlayerScript
