// SendToURLLoader: the loader of sendToURL: it sends the request and drops
// whatever comes back. A request with script headers that is not the
// application's waits for the check that its target accepts them.
#pragma once

#include "net/script/ScriptRequestLoader.h"

class SecurityContext;
class UrlAccessCheck;

namespace PlayerScript {

class SendToURLLoader final : public ScriptRequestLoader {
public:
    explicit SendToURLLoader(CorePlayer* player) : ScriptRequestLoader(player) {}

    // Before start: the headers the target must accept from `requester`.
    void requireHeaderAccess(SecurityContext* requester) { m_headerRequester = requester; }

    // ---- URLStreamLoader ----
    bool start() override;
    ScriptPlayer* createTarget() override { return nullptr; }
    bool mayStart() override { return !isEndpointClosed(); }
    void onOpen(int64_t) override {}
    bool checkResponseUrl(const char*) override { return true; }
    void onData(const uint8_t*, int32_t) override {}

private:
    ~SendToURLLoader() override = default;
    static void onHeaderVerdict(UrlAccessCheck& check, int32_t verdict);

    SecurityContext* m_headerRequester = nullptr;
};

}  // namespace PlayerScript
