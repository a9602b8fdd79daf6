// URLStreamLoader: the engine's consumer of one URL load. It owns the stream
// provider that fetches the request and hears it through the provider's
// Callback: it finds or makes the content that receives the bytes (its
// target), checks the URL the response comes from against the requester's
// rights before any byte arrives, and hands the target the open, the bytes,
// the completion or the failure. Loaders of other kinds derive from it and
// replace the delivery.
//
// A collector root (allocate it with new), so that its target stays alive
// while it loads. Every callback is a no-op once the provider's endpoint is
// closed; the endpoint closes after the completion or the failure (or when
// an owner closes it), and the loader is deleted with its provider, once the
// player's endpoint manager reaps it.
#pragma once

#include <cstdint>
#include <memory>

#include "memory/GCRoot.h"
#include "net/url/URLStreamProvider.h"

class CocoaURLStreamProvider;
class CorePlayer;
class ScriptPlayer;
class UrlStreamSecurity;

class URLStreamLoader : public TXgc::GCRoot, public URLStreamProvider::Callback {
public:
    // Request flags: where the bytes go.
    static constexpr uint32_t kTargetRootContent = 0x8;
    // The target kinds this loader cannot make yet (new contents, levels,
    // data, sound and clip targets).
    static constexpr uint32_t kOtherTargetKinds =
        0x4 | 0x20 | 0x80 | 0x100 | 0x400 | 0x1000 | 0x2000 | 0x4000;

    explicit URLStreamLoader(CorePlayer* player);

    // Hands the request to the provider; the loader keeps the requester.
    void setRequest(const URLStreamProvider::Request& request, std::unique_ptr<UrlStreamSecurity> requester);
    // Starts the provider: false when it failed to start (a local read may
    // have ended already, with its final callback).
    virtual bool start();

    CorePlayer* player() const { return m_player; }
    CocoaURLStreamProvider* provider() const { return m_provider; }
    // The content that receives the bytes, or null until made.
    ScriptPlayer* getTarget() const { return m_target; }
    // Finds or makes the target from the request's flags; null when there
    // is none.
    virtual ScriptPlayer* createTarget();

    // ---- URLStreamProvider::Callback ----
    bool mayStart() override;
    void onOpen(int64_t expectedLength) override;
    bool checkResponseUrl(const char* url) override;
    void passResponseHeaders(const HttpHeaders& headers, int32_t status) override;
    void onData(const uint8_t* bytes, int32_t length) override;
    void onComplete() override;
    void onError() override;
    void reset() override;
    void release() override;

    // Ends the load without a final callback (the owner no longer wants it).
    void closeEndpoint();
    bool isEndpointClosed() const;

protected:
    // Only release deletes a loader: its provider calls back until then.
    ~URLStreamLoader() override = default;

private:
    // The local-file and settings-service rules of loads whose requester
    // applies them; false refuses the URL.
    bool passesLocalRules(const UrlResolution& checked);

    CorePlayer* m_player;
    ScriptPlayer* m_target = nullptr;
    CocoaURLStreamProvider* m_provider;
};
