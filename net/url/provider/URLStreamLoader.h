// URLStreamLoader: the engine's consumer of one URL load. It owns the stream
// provider that fetches the request and hears it through the provider's
// Callback: it finds or makes the content that receives the bytes (its
// target), checks the URL the response comes from against the requester's
// rights before any byte arrives, and hands the target the open, the bytes,
// the completion or the failure. Loaders of other kinds derive from it and
// replace the delivery.
//
// A collector root (allocate it with new), so that its target value stays
// alive while it loads; the target content itself is held by its handle,
// so a content unloaded meanwhile reads as none. Every callback is a no-op once the provider's endpoint is
// closed; the endpoint closes after the completion or the failure (or when
// an owner closes it), and the loader is deleted with its provider, once the
// player's endpoint manager reaps it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "legacy/RCScriptAtom.h"
#include "memory/GCRoot.h"
#include "net/url/provider/ClipLoadListener.h"
#include "net/url/provider/LoaderOptions.h"
#include "net/url/provider/URLStreamProvider.h"

class CocoaURLStreamProvider;
class CorePlayer;
class ScriptPlayer;
class ScriptObject;
struct ScriptPlayerHandle;
class SecurityContext;
class UrlAccessCheck;
class UrlStreamSecurity;

class URLStreamLoader : public TXgc::GCRoot, public URLStreamProvider::Callback {
public:
    // Request flags: where the bytes go.
    static constexpr uint32_t kTargetRootContent = 0x8;
    // Variables or data for an object, a level or a clip path.
    static constexpr uint32_t kTargetVariables = 0x80;
    // A sound file's own content (with kLoadSound and a legacy Sound as the
    // target value: that Sound's), or one numbered by the target value.
    static constexpr uint32_t kTargetSoundContent = 0x100;
    static constexpr uint32_t kLoadSound = 0x1000;
    // A legacy content's debug information, for the content of the target
    // clip.
    static constexpr uint32_t kTargetDebugInfo = 0x400;
    // The target kinds this loader cannot make yet (new levels, buffers,
    // policy and symbol targets).
    static constexpr uint32_t kOtherTargetKinds = 0x4 | 0x20 | 0x1000 | 0x2000 | 0x4000;

    explicit URLStreamLoader(CorePlayer* player);

    // Hands the request to the provider; the loader keeps the requester.
    void setRequest(const URLStreamProvider::Request& request, std::unique_ptr<UrlStreamSecurity> requester);
    // Starts the provider: false when it failed to start (a local read may
    // have ended already, with its final callback).
    bool start() override;

    CorePlayer* player() const { return m_player; }
    CocoaURLStreamProvider* provider() const { return m_provider; }
    // The content that receives the bytes, or null until made.
    ScriptPlayer* getTarget() const;
    // Finds or makes the target from the request's flags; null when there
    // is none.
    virtual ScriptPlayer* createTarget();
    // The target, found or made, with the requester's context when it has
    // none yet.
    ScriptPlayer* prepareTarget();
    // The level, clip or object the load is for (undefined when none).
    ScriptAtom targetValue() const { return m_targetValue.atom(); }
    uint32_t requestFlags() const;
    // The load is for the root content or a level, clip or object.
    bool fillsContent() const;
    // Set once the load has completed or failed: a later failure is not
    // reported again.
    bool isLoadDone() const { return m_loadDone; }
    void markLoadDone() { m_loadDone = true; }
    // A load into a level (a number) or a clip (its path, or the clip):
    // the player finds or makes that content when the load starts.
    void setTargetValue(ScriptAtom target);
    // The URL the target content takes as its own instead of the one it
    // was fetched from (empty: the fetched one).
    const std::string& contentUrl() const { return m_contentUrl; }
    void setContentUrl(const char* url) { m_contentUrl = url != nullptr ? url : ""; }
    // The caller's options, kept unchanged for the caller's own reading.
    const LoaderOptions& options() const { return m_options; }
    void setOptions(const LoaderOptions& options) { m_options = options; }
    // A movie-clip loader's load: its listener hears "onLoadStart",
    // "onLoadProgress", "onLoadComplete" and "onLoadError".
    void setListener(std::unique_ptr<ClipLoadListener> listener) { m_listener = std::move(listener); }
    const ClipLoadListener* listener() const { return m_listener.get(); }

    // ---- URLStreamProvider::Callback ----
    bool mayStart() override;
    void onOpen(int64_t expectedLength) override;
    bool checkResponseUrl(const char* url) override;
    void passResponseHeaders(const HttpHeaders& headers, int32_t status) override;
    void onData(const uint8_t* bytes, int32_t length) override;
    void onComplete() override;
    void onError() override;
    void onSecurityFailure() override {}
    void reset() override;
    void release() override;

    // Ends the load without a final callback (the owner no longer wants it).
    void closeEndpoint();
    bool isEndpointClosed() const;

protected:
    // Only release deletes a loader: its provider calls back until then.
    ~URLStreamLoader() override;

    // ---- Checks the loader waits for ----
    // Hands a check whose owner is this loader to the player's stream
    // security check; the loader forgets it when it completes, and a loader
    // that goes first leaves it without an owner.
    void runAccessCheck(UrlAccessCheck* check);
    // The loader a completion of such a check acts on: its owner, which no
    // longer waits for it, while its endpoint is open; else null.
    static URLStreamLoader* loaderOfVerdict(UrlAccessCheck& check);
    // The asynchronous check of the URL a response comes from: until its
    // verdict the bytes and the completion are held (holdWhileChecking),
    // then released in order; a refusal reports onSecurityFailure, then
    // onError. Answers whether the endpoint is still open.
    bool checkResponseUrlAccess(SecurityContext* requester, const char* checkedUrl);
    bool isAccessCheckPending() const { return m_pendingCheck != nullptr; }
    // The text a response URL is checked as: with the query first asked
    // for, an "mhtml:" URL cut before its '!'.
    std::string responseUrlToCheck(const char* url) const;
    // While a response check is pending: keeps the bytes (or, with null
    // bytes, the completion) and answers true.
    bool holdWhileChecking(const uint8_t* bytes, int32_t length);

private:
    // ---- What the load tells legacy script (URLStreamLoaderEvents.cpp) ----
    void tellLoadStart();
    void tellLoadProgress();
    // After the completion or the failure: "onLoadComplete" (the record
    // moves to the player's list of clip loads) or "onLoadError" (the
    // record goes).
    void tellLoadEnd(bool failed);
    void tellListener(const char* event, const ScriptAtom* arguments, int32_t count);
    void tellListener(ScriptObject* listener, const char* event, const ScriptAtom* arguments, int32_t count);
    // The clip the listener events name (undefined when it is gone).
    ScriptAtom listenerClip();
    // A data-loading object of version 8 content or later hears the HTTP
    // status of its network load.
    void tellHttpStatus();
    // A completed load the listener hears of as an error: a 404, or a
    // target that refused the bytes.
    bool endsInError() const;

    static void onResponseAccessVerdict(UrlAccessCheck& check, int32_t verdict);

    // The local-file and settings-service rules of loads whose requester
    // applies them; false refuses the URL.
    bool passesLocalRules(const UrlResolution& checked);

    CorePlayer* m_player;
    // The target content's handle (a count held), or null until found.
    ScriptPlayerHandle* m_targetHandle = nullptr;
    RCScriptAtom m_targetValue;
    bool m_hasTargetValue = false;
    std::string m_contentUrl;
    LoaderOptions m_options;
    CocoaURLStreamProvider* m_provider;
    UrlAccessCheck* m_pendingCheck = nullptr;
    std::vector<uint8_t> m_heldBytes;
    bool m_completionHeld = false;
    bool m_loadDone = false;
    std::unique_ptr<ClipLoadListener> m_listener;
};
