// The runtime version query: an HTTP request to the maker's version-check
// endpoint, made once per runtime version and application and remembered
// by a marker file named after the version in the application's storage.
// A failed or unanswered query leaves no marker, so the next run asks
// again.
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "net/url/UrlStreamSecurity.h"
#include "net/url/provider/URLStreamLoader.h"
#include "platform/ios/app/PlatformCapabilities.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"

namespace {

// The request kind of the query: a load with no target.
constexpr uint32_t kVersionQueryKind = 0x100000;

// Hears the answer's status and tells the player once: 200 and 404 count
// as answered.
class VersionQueryLoader final : public URLStreamLoader {
public:
    using URLStreamLoader::URLStreamLoader;

    bool mayStart() override { return !isEndpointClosed(); }
    void passResponseHeaders(const HttpHeaders&, int32_t status) override { m_status = status; }
    void onData(const uint8_t*, int32_t) override {}
    void onComplete() override { finish(m_status == 200 || m_status == 404); }
    void onError() override { finish(m_status == 404); }

private:
    ~VersionQueryLoader() override = default;

    void finish(bool success) {
        if (isEndpointClosed())
            return;
        closeEndpoint();
        player()->onVersionQueryDone(success);
    }

    int32_t m_status = 0;
};

std::string applicationIdOf(Nerith::AvmCore* core) {
    // A player's core is always the player's kind of core.
    auto* playerCore = static_cast<PlayerScript::PlayerAvmCore*>(core);
    Nerith::String* id = playerCore != nullptr ? playerCore->getApplicationId() : nullptr;
    return id != nullptr ? ZarvoString(id).text() : "";
}

}  // namespace

void CorePlayer::startVersionQuery() {
    if (m_versionQueryStarted)
        return;
    m_versionQueryStarted = true;
    // The runtime's embedder lends its file manager when the player has no
    // storage of its own.
    CTFileManager* files = m_appFileManager != nullptr ? m_appFileManager : getContentFileManager();
    if (m_globals->debuggerEnabled || !m_pingbackEnabled || files == nullptr)
        return;
    const std::string applicationId = applicationIdOf(m_avmCore);
    if (applicationId.empty())
        return;
    ZarvoFileString storage;
    if (files->getApplicationSupportDirectory(storage) != 1)
        return;
    m_versionMarkerFolder = std::string(storage.getUTF8()) + "/" + applicationId + "#qorversion";
    std::error_code error;
    if (std::filesystem::exists(m_versionMarkerFolder + "/" + kRuntimeVersionText, error))
        return;
    std::string url = std::string(m_globals->config.versionCheckUrl) + "version=" + kRuntimeVersionText +
                      "&appid=" + applicationId;
    if (std::filesystem::is_directory(m_versionMarkerFolder, error)) {
        url += "&update=t";
        for (const auto& entry : std::filesystem::directory_iterator(m_versionMarkerFolder, error)) {
            if (entry.is_directory(error))
                continue;
            m_previousVersionFound = true;
            m_previousVersionMarker = entry.path().string();
            url += "&lastVer=" + entry.path().filename().string();
            break;
        }
    }
    appendRuntimeQuery(url);

    URLStreamProvider::Request request;
    if (!request.url.set(url.c_str()))
        return;
    request.flags = kVersionQueryKind;
    request.requesterVersion = getContentVersion();
    auto* loader = new VersionQueryLoader(this);
    loader->setRequest(request, nullptr);
    m_versionQueryPending = true;
    if (!loader->start()) {
        loader->closeEndpoint();
        m_versionQueryPending = false;
    }
}

void CorePlayer::onVersionQueryDone(bool success) {
    m_versionQueryPending = false;
    if (!success)
        return;
    std::error_code error;
    std::filesystem::create_directories(m_versionMarkerFolder, error);
    if (m_previousVersionFound)
        std::filesystem::remove(m_previousVersionMarker, error);
    std::ofstream(m_versionMarkerFolder + "/" + kRuntimeVersionText);
}
