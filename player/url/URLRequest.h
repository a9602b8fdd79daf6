// URLRequest: one request that content or script made of a URL (a
// navigation, a variables, data or movie load, an "asfunction:" call),
// queued by the player and acted on at the next frame step. A collector
// root, so the record keeps its contexts and its target object alive.
#pragma once

#include <cstdint>
#include <memory>

#include "memory/GCRoot.h"
#include "memory/RCMember.h"

class CorePlayer;
class LoadRequestRef;
class ScriptObject;
class ScriptObjectHandle;
class SecurityContext;
class URLStreamLoaderMaker;

class URLRequest : public TXgc::GCRoot {
public:
    // The kind bits of `flags`.
    enum Kind : uint32_t {
        kGet = 0x1,
        kPost = 0x2,
        kPolicyFile = 0x20,     // always a load, never a browser window
        kClipTarget = 0x40,     // the target text names a clip
        kVariablesLoad = 0x80,  // passes a cross-domain test before delivery
        kNewLevel = 0x100,
        kRemoting = 0x200,
        kDebugSymbols = 0x400,
        kDataLoad = 0x800,
        kDataLoadAlternate = 0x1000,
        kPlaylistLoad = 0x4000,
    };
    // The kinds that load data (the check's request type 1).
    static constexpr uint32_t kDataLoadMask = 0x7884;
    // A header block of this many bytes or more is refused.
    static constexpr size_t kMaxHeaderBytes = 8192;

    // `privileged` starts as the application context's privilege.
    explicit URLRequest(CorePlayer* player);
    ~URLRequest() override;
    URLRequest(const URLRequest&) = delete;
    URLRequest& operator=(const URLRequest&) = delete;

    // Copies of the texts (null clears).
    void setUrl(const char* text);
    void setTarget(const char* text);
    void setHeaders(const char* text);
    void setPostData(const uint8_t* bytes, int32_t length);
    ScriptObject* targetObject() const { return m_targetObject.value(); }
    void setTargetObject(ScriptObject* object) { m_targetObject = object; }
    // Deletes the load reference (owned) and clears it.
    void releaseLoadRef();

    URLRequest* next = nullptr;
    char* url = nullptr;
    // A window name, a level name or a clip path.
    char* target = nullptr;
    uint8_t* postData = nullptr;
    int32_t postDataLength = 0;
    // Header lines, each ending in CR LF.
    char* headers = nullptr;
    uint32_t flags = 0;
    // The clip in whose scope an "asfunction:" call runs.
    ScriptObjectHandle* scopeHandle = nullptr;
    SecurityContext* context = nullptr;
    // The URL the loaded content takes as its own (not owned).
    const char* contentUrl = nullptr;
    // A user action asked: the wider navigable schemes, "asfunction:".
    bool userInitiated = false;
    bool privileged = false;
    // Used instead of `context` when choosing the context of a target clip.
    SecurityContext* overrideContext = nullptr;
    // A movie-clip loader's load: its listener hears of a denial.
    LoadRequestRef* loadRef = nullptr;
    // A security test that owns the request does not delete it.
    bool keepOnRelease = false;
    // Makes the loader of a request whose bytes fill no content.
    std::shared_ptr<URLStreamLoaderMaker> loaderMaker;

private:
    TXgc::RCMember<ScriptObject> m_targetObject;
};
