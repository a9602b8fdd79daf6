#include "net/script/NullConnectionPlayerLink.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "legacy/ScriptObject.h"
#include "media/video/CTStageVideoView.h"
#include "media/video/script/StageVideoPlaneHost.h"
#include "net/script/BoundNetStreamEngine.h"
#include "net/script/NetStreamObject.h"
#include "net/url/UrlResolution.h"
#include "net/url/UrlStreamSecurity.h"
#include "net/url/provider/URLStreamLoader.h"
#include "player/CorePlayer.h"
#include "player/util/CTFileManager.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/system/ScriptBridge.h"
#include "player/url/URLRequest.h"
#include "player/url/URLRequestCheck.h"
#include "player/util/ZarvoFileString.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/TryFrame.h"

namespace PlayerScript {

namespace {

// The loader of a stream's download: it fills no content; the open gives
// the expected length and every chunk, the completion and a failure go to
// the source (the end of the download, an empty feed).
class NetStreamDownloadLoader final : public URLStreamLoader {
public:
    NetStreamDownloadLoader(CorePlayer* player, std::shared_ptr<NullConnectionPlayerLink::Feed> feed)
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

    std::shared_ptr<NullConnectionPlayerLink::Feed> m_feed;
    int64_t m_expected = 0;
};

// checkPolicyFile: the policy file is asked for first; whatever it says,
// the download is queued then.
void queueAfterPolicyCheck(UrlAccessCheck& check, int32_t) {
    check.player()->addURLRequest(URLRequestCheck::takeRequestOf(check));
}

}  // namespace

URLStreamLoader* NullConnectionPlayerLink::Feed::makeLoader(CorePlayer* player) {
    return new NetStreamDownloadLoader(player, shared_from_this());
}

NullConnectionPlayerLink::NullConnectionPlayerLink(CorePlayer* player, BoundNetStreamEngine* stream,
                                                   SecurityContext* context)
    : m_player(player),
      m_stream(stream),
      m_requester(std::make_unique<UrlStreamSecurity>(player->gc(), context, UrlStreamSecurity::kLocalRules)) {
    m_player->addNullConnectionStream(m_stream);
}

NullConnectionPlayerLink::~NullConnectionPlayerLink() {
    m_nativePlane.reset();
    for (const std::shared_ptr<Feed>& feed : m_feeds)
        feed->source = nullptr;
    m_player->removeNullConnectionStream(m_stream);
}

ProgressivePlayerLink::PlayUrl NullConnectionPlayerLink::resolvePlayUrl(const std::string& url) {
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

bool NullConnectionPlayerLink::requestDownload(const std::string& url, uint32_t kind, ProgressiveMediaSource* source) {
    ScriptObject* target = m_stream->object()->legacyPeer();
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

void NullConnectionPlayerLink::stopDownloads(ProgressiveMediaSource* source) {
    for (const std::shared_ptr<Feed>& feed : m_feeds)
        if (feed->source == source)
            feed->source = nullptr;
    m_feeds.erase(std::remove_if(m_feeds.begin(), m_feeds.end(),
                                 [](const std::shared_ptr<Feed>& feed) { return feed->source == nullptr; }),
                  m_feeds.end());
}

CTFileManager* NullConnectionPlayerLink::fileManager() {
    return m_player->getContentFileManager();
}

void NullConnectionPlayerLink::callClient(const char* name,
                                          std::initializer_list<Nerith::TaggedValue> arguments) {
    NetStreamObject* stream = m_stream->object();
    PlayerToplevel* toplevel = PlayerToplevel::of(stream);
    Nerith::AvmCore* core = toplevel->core();
    const Nerith::TaggedValue client = stream->get_client();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            const Nerith::TaggedValue method =
                toplevel->getPublicProperty(client, core->internStringUTF8(name));
            if (!Nerith::isObjectValue(method) || Nerith::isNull(method))
                return false;
            std::vector<Nerith::TaggedValue> argv(1, client);
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            toplevel->callValue(method, uint32_t(argv.size() - 1), argv.data());
            return true;
        },
        [&](Nerith::Exception*) { return false; });
}

void NullConnectionPlayerLink::callSeekPoint(double seconds, double position) {
    Nerith::AvmCore* core = PlayerToplevel::of(m_stream->object())->core();
    callClient("onSeekPoint", {core->doubleToValue(seconds), core->doubleToValue(position)});
}

void NullConnectionPlayerLink::callPlayComplete() {
    PlayerToplevel* toplevel = PlayerToplevel::of(m_stream->object());
    Nerith::AvmCore* core = toplevel->core();
    const Nerith::TaggedValue info = toplevel->objectClass()->constructNoArguments()->toValue();
    toplevel->setPublicProperty(info, core->internStringUTF8("level"),
                                Nerith::stringValue(core->internStringUTF8("status")));
    toplevel->setPublicProperty(info, core->internStringUTF8("code"),
                                Nerith::stringValue(core->internStringUTF8("NetStream.Play.Complete")));
    callClient("onPlayStatus", {info});
}

void NullConnectionPlayerLink::reportSeekPoint(double seconds) {
    NetStreamObject* stream = m_stream->object();
    Nerith::AvmCore* core = PlayerToplevel::of(stream)->core();
    ScriptBridge::dispatchNetStatus(stream, "NetStream.Seek.Notify", "status", nullptr, nullptr, nullptr,
                                    {{"seekPoint", core->doubleToValue(seconds)}}, false);
}


bool NullConnectionPlayerLink::hasNativeTarget() {
    return StageVideoPlaneHost::stageVideoShowing(m_player, m_stream->object()) != nullptr;
}

void NullConnectionPlayerLink::playNative(const std::string& url) {
    if (m_nativePlane == nullptr) {
        StageVideoObject* video = StageVideoPlaneHost::stageVideoShowing(m_player, m_stream->object());
        if (video == nullptr) {
            m_stream->dispatchStatus("NetStream.Play.StreamNotFound", "error", "");
            return;
        }
        m_nativePlane = CTStageVideoView::create(
            std::make_unique<StageVideoPlaneHost>(m_player, video, m_stream, [this] { callPlayComplete(); }));
        m_nativePlane->attach();
    }
    m_nativePlane->play(url);
}

void NullConnectionPlayerLink::pauseNative(bool paused) {
    if (m_nativePlane != nullptr)
        m_nativePlane->pause(paused);
}

void NullConnectionPlayerLink::seekNative(double milliseconds) {
    if (m_nativePlane != nullptr)
        m_nativePlane->seek(int64_t(std::clamp(milliseconds, 0.0, 9.0e15)));
}

void NullConnectionPlayerLink::stopNative() {
    if (m_nativePlane != nullptr)
        m_nativePlane->stop();
}

}  // namespace PlayerScript
