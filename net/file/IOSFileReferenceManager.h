// IOSFileReferenceManager: the phone's file reference manager, made by the
// platform's component factory. The phone saves no downloads: a network
// URL shows the alert "Download Error" ("File downloads not supported.")
// and nothing follows; any other URL is refused as invalid.
#pragma once

#include "net/FileReferenceManager.h"

class IOSFileReferenceManager final : public FileReferenceManager {
public:
    explicit IOSFileReferenceManager(CorePlayer* player) : FileReferenceManager(player), m_player(player) {}

    int32_t download(PlayerScript::FileReferenceObject* reference, const UrlResolution& url, bool resolved,
                     const std::string& defaultName) override;
    // Legacy objects are refused alike.
    int32_t downloadLegacy(LegacyFileReference* record, const UrlResolution& url, bool resolved,
                           const std::string& defaultName) override;

private:
    int32_t refuseDownload(const UrlResolution& url, bool resolved);

    CorePlayer* m_player;
};
