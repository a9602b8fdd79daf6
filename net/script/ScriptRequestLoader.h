// ScriptRequestLoader: the URL stream loader of a load that a script
// request (URLRequest) started: URLStream's, Sound's, the display Loader's.
// Besides the base it keeps what the request asked for that the provider
// does not hold: the expected digest and the URL as finally resolved.
#pragma once

#include <cstdint>
#include <string>

#include "net/url/provider/URLStreamLoader.h"

class ScriptRequestLoader : public URLStreamLoader {
public:
    explicit ScriptRequestLoader(CorePlayer* player) : URLStreamLoader(player) {}

    // The request's 32 digest bytes, or null.
    const uint8_t* digest() const { return m_hasDigest ? m_digest : nullptr; }
    void setDigest(const uint8_t* digest);
    // The stored signed library that answers the digest, empty when none.
    const std::string& cachedPath() const { return m_cachedPath; }
    void setCachedPath(std::string path) { m_cachedPath = std::move(path); }
    // The URL as finally resolved for loading (status events name it).
    const std::string& requestUrl() const { return m_requestUrl; }
    void setRequestUrl(std::string url) { m_requestUrl = std::move(url); }
    // The provider delivers the body of any response, and completes rather
    // than fails on an error status (set before the request is handed over).
    bool deliversAllStatuses() const { return m_deliverAllStatuses; }
    void setDeliverAllStatuses(bool deliver) { m_deliverAllStatuses = deliver; }

protected:
    ~ScriptRequestLoader() override = default;

private:
    uint8_t m_digest[32] = {};
    bool m_hasDigest = false;
    bool m_deliverAllStatuses = false;
    std::string m_requestUrl;
    std::string m_cachedPath;
};
