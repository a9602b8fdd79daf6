// URLStreamDataLoader: the loader of a URLStream's transfer. It has no
// content target: what the provider reports goes to its stream (open,
// length, bytes, completion, failure), until the stream lets it go
// (detach) or it is released with its provider.
#pragma once

#include "memory/RCMember.h"
#include "net/script/ScriptRequestLoader.h"

class SecurityContext;
class UrlAccessCheck;

namespace PlayerScript {

class URLStreamObject;

class URLStreamDataLoader final : public ScriptRequestLoader {
public:
    // The verdict of the requester's rights on the URL, taken when the
    // load was asked for and acted on when it starts.
    // kNeedsPolicyFile: the player's stream security check decides when
    // the load starts.
    enum class Access { kAllowed, kRefused, kNeedsPolicyFile };

    URLStreamDataLoader(CorePlayer* player, URLStreamObject* stream, SecurityContext* context, Access access);

    SecurityContext* securityContext() const { return m_securityContext; }
    // The stream lets go: no report reaches it, and the transfer stops.
    void detach();

    // ---- URLStreamLoader ----
    bool start() override;
    ScriptPlayer* createTarget() override { return nullptr; }
    bool mayStart() override;
    void onOpen(int64_t expectedLength) override;
    bool checkResponseUrl(const char* url) override;
    void onData(const uint8_t* bytes, int32_t length) override;
    void onComplete() override;
    void onError() override;
    void release() override;

private:
    ~URLStreamDataLoader() override = default;
    // A stored signed library answers the request: its bytes are the load.
    bool serveFromCache();
    static void onAccessVerdict(UrlAccessCheck& check, int32_t verdict);
    void onSecurityFailure() override;

    TXgc::RCMember<URLStreamObject> m_stream;
    SecurityContext* m_securityContext;
    Access m_access;
};

}  // namespace PlayerScript
