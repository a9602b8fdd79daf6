#include "net/script/ProgressiveDownloadLink.h"

#include <strings.h>

#include <algorithm>

#include "net/stream/NetStreamEngine.h"
#include "net/url/UrlResolution.h"
#include "net/url/UrlStreamSecurity.h"
#include "net/url/provider/URLStreamLoader.h"
#include "player/CorePlayer.h"
#include "player/url/URLRequest.h"
#include "player/url/URLRequestCheck.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"

namespace {

// The loader of a stream's download: it fills no content; the open gives
// the expected length and every chunk, the completion and a failure go to
// the source (the end of the download, an empty feed).
class NetStreamDownloadLoader final : public URLStreamLoader {
public:
    NetStreamDownloadLoader(CorePlayer* player, std::shared_ptr<ProgressiveDownloadLink::Feed> feed)
        : URLStreamLoader(player), m_feed(std::move(feed)) {}

    ScriptPlayer* createTarget() override { return nullptr; }
    // The source is the target: there is no content to find or make.
    bool mayStart() override { return !isEndpointClosed(); }
    void onOpen(int64_t expectedLength) override {
        if (!isEndpointClosed())
            m_expected = expectedLength;
    }
    void onData(const uint8_t* bytes, int32_t length) override {
        if (holdWhileChecking(bytes, length) || isEndpointClosed())
            return;
        if (m_feed->source == nullptr) {
            closeEndpoint();
            return;
        }
        if (length > 0)
            m_feed->source->feed(bytes, size_t(length), m_expected);
    }
    void onComplete() override {
        if (holdWhileChecking(nullptr, 0))
            return;
        finish();
    }
    void onError() override { finish(); }

private:
    ~NetStreamDownloadLoader() override = default;
    void finish() {
        if (isEndpointClosed())
            return;
        if (ProgressiveMediaSource* source = m_feed->source)
            source->feed(nullptr, 0, 0);
        closeEndpoint();
    }

    std::shared_ptr<ProgressiveDownloadLink::Feed> m_feed;
    int64_t m_expected = 0;
};

// checkPolicyFile: the policy file is asked for first; whatever it says,
// the download is queued then.
void queueAfterPolicyCheck(UrlAccessCheck& check, int32_t) {
    check.player()->addURLRequest(URLRequestCheck::takeRequestOf(check));
}

}  // namespace

URLStreamLoader* ProgressiveDownloadLink::Feed::makeLoader(CorePlayer* player) {
    return new NetStreamDownloadLoader(player, shared_from_this());
}

ProgressiveDownloadLink::ProgressiveDownloadLink(CorePlayer* player, NetStreamEngine* stream, SecurityContext* context)
    : m_player(player),
      m_stream(stream),
      m_requester(std::make_unique<UrlStreamSecurity>(player->gc(), context, UrlStreamSecurity::kLocalRules)) {
    m_player->addNullConnectionStream(m_stream);
}

ProgressiveDownloadLink::~ProgressiveDownloadLink() {
    for (const std::shared_ptr<Feed>& feed : m_feeds)
        feed->source = nullptr;
    m_player->removeNullConnectionStream(m_stream);
}

ProgressivePlayerLink::PlayUrl ProgressiveDownloadLink::resolvePlayUrl(const std::string& url) {
    PlayUrl answer;
    SecurityContext* context = m_requester->context();
    UrlResolution resolved = m_player->resolveURL(url.c_str(), context);
    UrlResolution mapped;
    if (m_player->mapUrl(resolved.url.c_str(), &mapped))
        resolved = mapped;
    const char* text = resolved.url.c_str() != nullptr ? resolved.url.c_str() : "";
    answer.url = text;
    if (strncasecmp(text, "asfunction:", 11) == 0)
        return answer;
    if (m_player->checkUrlScheme(text, context, CorePlayer::kRequestStream, false) != CorePlayer::kUrlCheckAllowed)
        return answer;
    answer.allowed = true;
    if (resolved.kind == kUrlLocalFile || resolved.kind == kUrlNetworkFile) {
        ZarvoFileString path;
        CTFileManager* files = fileManager();
        if (files != nullptr && files->escapedUrlToPath(text, path) != 0 && path.getUTF8() != nullptr)
            answer.localPath = path.getUTF8();
    }
    return answer;
}

bool ProgressiveDownloadLink::requestDownload(const std::string& url, uint32_t kind, ProgressiveMediaSource* source) {
    ScriptObject* target = downloadTarget();
    if (target == nullptr)
        return false;
    auto feed = std::make_shared<Feed>();
    feed->source = source;
    m_feeds.push_back(feed);
    auto* request = new URLRequest(m_player);
    request->setUrl(url.c_str());
    request->setTargetObject(target);
    request->flags = kind;
    request->context = m_requester->context();
    request->loaderMaker = feed;
    if (m_stream->checkPolicyFile()) {
        URLRequestCheck::start(m_player, request, queueAfterPolicyCheck, {});
        return true;
    }
    return m_player->addURLRequest(request) == 1;
}

void ProgressiveDownloadLink::stopDownloads(ProgressiveMediaSource* source) {
    for (const std::shared_ptr<Feed>& feed : m_feeds)
        if (feed->source == source)
            feed->source = nullptr;
    std::erase_if(m_feeds, [](const std::shared_ptr<Feed>& feed) { return feed->source == nullptr; });
}

CTFileManager* ProgressiveDownloadLink::fileManager() {
    return m_player->getContentFileManager();
}
