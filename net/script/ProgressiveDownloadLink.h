// ProgressiveDownloadLink: what the player does for every NetStream on a
// connection to null, whichever script model made it. It resolves and
// checks the URLs the stream plays, turns local ones into paths, and
// downloads remote ones through the player's URL request queue with a
// loader whose bytes go to the stream's progressive source (a policy file
// asked first when the stream checks one). While it lives, the player
// steps its stream each frame. The script's and the legacy object's links
// add how their object hears the stream's callbacks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/stream/media/ProgressiveStreamControl.h"
#include "net/url/provider/URLStreamLoaderMaker.h"

class CorePlayer;
class NetStreamEngine;
class ScriptObject;
class SecurityContext;
class UrlStreamSecurity;

class ProgressiveDownloadLink : public ProgressivePlayerLink {
public:
    // What a download feeds: cleared when the stream stops it. The queued
    // request makes its loader from it.
    struct Feed final : URLStreamLoaderMaker, std::enable_shared_from_this<Feed> {
        ProgressiveMediaSource* source = nullptr;
        URLStreamLoader* makeLoader(CorePlayer* player) override;
    };

    ~ProgressiveDownloadLink() override;

    PlayUrl resolvePlayUrl(const std::string& url) override;
    bool requestDownload(const std::string& url, uint32_t kind, ProgressiveMediaSource* source) override;
    void stopDownloads(ProgressiveMediaSource* source) override;
    CTFileManager* fileManager() override;

protected:
    // `context` is the requester every URL of the stream is checked for.
    ProgressiveDownloadLink(CorePlayer* player, NetStreamEngine* stream, SecurityContext* context);

    // The legacy object a download's request is for; null refuses it.
    virtual ScriptObject* downloadTarget() = 0;

    CorePlayer* player() const { return m_player; }

private:
    CorePlayer* m_player;
    NetStreamEngine* m_stream;
    // Holds the requester's context for the stream's life.
    std::unique_ptr<UrlStreamSecurity> m_requester;
    std::vector<std::shared_ptr<Feed>> m_feeds;
};
