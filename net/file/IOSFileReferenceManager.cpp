#include "net/file/IOSFileReferenceManager.h"

#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"

int32_t IOSFileReferenceManager::download(PlayerScript::FileReferenceObject*, const UrlResolution& url,
                                          bool resolved, const std::string&) {
    return refuseDownload(url, resolved);
}

int32_t IOSFileReferenceManager::downloadLegacy(LegacyFileReference*, const UrlResolution& url, bool resolved,
                                                const std::string&) {
    return refuseDownload(url, resolved);
}

int32_t IOSFileReferenceManager::refuseDownload(const UrlResolution& url, bool resolved) {
    if (!resolved || url.kind != kUrlHttp)
        return -2;
    m_player->showAlert("Download Error", "File downloads not supported.");
    return 0;
}
