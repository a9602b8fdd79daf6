// LoaderClass and LoaderObject: the class object and engine side of
// zarvo.display.Loader, a container that loads a SWF or an image and shows
// it as its only child. A load makes a new content (ScriptPlayer) whose
// root node sits under the Loader's node; a URL load feeds it through a
// LoaderStream, a bytes load hands it the whole array at once. The content
// reports back here (open, bytes, content ready, init, the stream's end,
// failures), and the Loader sends the events on its contentLoaderInfo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/DisplayObjectContainer.h"
#include "memory/GCMember.h"
#include "memory/RCMember.h"

class BitmapDecodeJob;
class ScriptPlayer;
class SecurityContext;
class SObject;
struct ScriptPlayerHandle;

namespace PlayerScript {

class ApplicationDomainObject;
class LoaderInfoObject;
class LoaderStream;
class PlayerToplevel;

class LoaderClass final : public Nerith::ClassClosure {
public:
    explicit LoaderClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // Whether a SWF of the URL was loaded before (by content of version 19
    // or later); the URL joins the list either way.
    bool rememberSwfUrl(const std::string& url);

private:
    std::vector<std::string> m_swfUrls;
};

class LoaderObject final : public ContainerObject {
public:
    // The load's state.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kLoading = 1;
    static constexpr int32_t kInitSent = 2;
    static constexpr int32_t kStreamEnded = 3;
    static constexpr int32_t kWaitingForDecode = 4;
    // Requested parents and parameters count from this version on.
    static constexpr int kContentParentVersion = 11;
    // Where the script slots (a file promise's load) begin.
    static const uint32_t kScriptSlotOffset;
    // imageDecodingPolicy: decode when first drawn, or before the content
    // is added.
    static constexpr int32_t kDecodeOnDemand = 0;
    static constexpr int32_t kDecodeOnLoad = 1;

    LoaderObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    // Closes a stream still open and lets the content go.
    ~LoaderObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // After the constructors of the class chain: the Loader's own node and
    // its contentLoaderInfo.
    void constructLoader();

    // ---- Natives ----
    void _load(Nerith::ScriptInstance* request, bool checkPolicyFile, Nerith::ScriptInstance* applicationDomain,
               Nerith::ScriptInstance* securityDomain, Nerith::ScriptInstance* requestedContentParent,
               Nerith::TaggedValue parameters, double deblockingFilter, bool allowCodeImport,
               Nerith::String* imageDecodingPolicy);
    void _loadBytes(Nerith::ScriptInstance* bytes, bool checkPolicyFile, Nerith::ScriptInstance* applicationDomain,
                    Nerith::ScriptInstance* securityDomain, Nerith::ScriptInstance* requestedContentParent,
                    Nerith::TaggedValue parameters, double deblockingFilter, bool allowCodeImport,
                    Nerith::String* imageDecodingPolicy);
    // A file promise's load (LoaderFilePromise.cpp): started, fed its
    // stream's chunks, ended by the stream's end or close, or failed.
    void _loadFilePromiseStart(bool checkPolicyFile, Nerith::ScriptInstance* applicationDomain,
                               Nerith::ScriptInstance* securityDomain,
                               Nerith::ScriptInstance* requestedContentParent, Nerith::TaggedValue parameters,
                               double deblockingFilter, bool allowCodeImport);
    void _promiseLoadProgress(Nerith::ScriptInstance* bytes);
    void _promiseLoadCompleted();
    void _promiseLoadClose() { _promiseLoadCompleted(); }
    void _dispatchIOErrorEvent(int32_t id);
    // IOError 2029 when no stream is open and no file promise loads.
    void _close();
    void _unload(bool stop, bool gc);
    Nerith::ScriptInstance* get_content();
    Nerith::ScriptInstance* get_contentLoaderInfo();
    LoaderInfoObject* contentLoaderInfo() const { return m_contentLoaderInfo.value(); }
    double _getJPEGLoaderContextdeblockingfilter(Nerith::TaggedValue context);
    Nerith::ScriptInstance* _getUncaughtErrorEvents() { return m_uncaughtErrorEvents.value(); }
    void _setUncaughtErrorEvents(Nerith::ScriptInstance* value) { m_uncaughtErrorEvents = value; }

    // ---- What the content and the stream report ----
    int32_t state() const { return m_state; }
    bool allowsCodeImport() const { return m_allowCodeImport; }
    bool isBytesLoad() const { return m_loadedFromBytes; }
    double deblockingFilter() const { return m_deblockingFilter; }
    int32_t imageDecodingPolicy() const { return m_imageDecodingPolicy; }
    // The content brought code that the context refused: the load ends
    // with SecurityErrorEvent 3226 (a bytes load raises SecurityError).
    void refuseCodeImport(ScriptPlayer* content);
    // "open".
    void dispatchOpen();
    // "progress" with the new total, or after `count` more bytes.
    void onBytesTotal(uint32_t total);
    void onBytesReceived(uint32_t count);
    // The content's first frame ran: its display object (an image's
    // Bitmap, a SWF's root) is made and handed on, then "init".
    void onContentStarted(ScriptPlayer* content);
    // The content's display object is ready: it becomes the Loader's child,
    // after its decode for the "onLoad" policy.
    void onContentReady(Nerith::ScriptInstance* object);
    // The "onLoad" decode ended: the content is added, then "init".
    void onDecodeFinished(BitmapDecodeJob* job);
    // "init", once the content is added.
    void onInit();
    // The stream ended well: "complete" once "init" was sent.
    void onStreamComplete();
    // The load ends with a SecurityErrorEvent of the id (2048, 2170, 2190,
    // 3226) naming the Loader's URL and `refusedUrl`.
    void failWithSecurityError(int32_t id, const char* refusedUrl);
    // The load ends with an IOErrorEvent of the id (2035, 2036, 2124).
    void failWithIOError(int32_t id);
    // Detaches the stream and closes it.
    void closeStream();
    // The stream is going away.
    void streamGone(LoaderStream* stream);
    // The content of the current load, or null.
    ScriptPlayer* contentPlayer() const { return m_contentPlayer; }
    // The URL of the current load, or null.
    Nerith::String* url() const { return m_url.value(); }
    // Script may read the loaded bytes (no policy check stands between).
    bool bytesAccessGranted() const { return m_accessStatus == 1; }

private:
    // The Loader's own toplevel, and the running code's version.
    PlayerToplevel* playerToplevel();
    int runningContentVersion();
    // imageDecodingPolicy: "onDemand" 0, "onLoad" 1, null keeps it;
    // ArgumentError 2008 otherwise.
    void takeDecodingPolicy(Nerith::String* policy);
    // The content player of a new load: its URL, its link to this Loader,
    // its domain, its root node under the Loader's node.
    ScriptPlayer* createContentPlayer(const char* url, ApplicationDomainObject* domain, int32_t loadKind);
    // A content player of an earlier load stops counting as this Loader's.
    void detachOldContent();
    void addContent(Nerith::ScriptInstance* object);
    // The content goes: "unload" on the LoaderInfo; with stop, what it
    // runs stops first (and with gc a collection is asked for).
    void removeContent(bool stop, bool gc);
    // Over the node and all below it (LoaderStopContent.cpp): the caches
    // are let go and the timelines stopped; each content met on the way
    // loses its class bindings and stage listeners, then has its work
    // stopped.
    void stopContent(SObject* node);
    // The walk: `content` is the content of the node's parent; each new
    // content met joins `met` through a counted handle.
    void stopSubtree(SObject* node, ScriptPlayer* content, std::vector<ScriptPlayerHandle*>& met);
    // IllegalOperationError 3747 unless the domain is the running code's.
    void checkCurrentDomain(ApplicationDomainObject* domain);
    // The bytes-load checks of the context, then the domain and content.
    void prepareBytesLoad(bool checkPolicyFile, ApplicationDomainObject* domain,
                          Nerith::ScriptInstance* securityDomain, bool allowCodeImport, double deblockingFilter);
    void dispatchProgress();
    // "httpStatus" when a status is known.
    void dispatchHttpStatus();
    // The load is over: no stream, no content player of it.
    void endLoad();
    // A decode the Loader waits for reports nothing any more.
    void cancelDecodeJob();
    void setApplicationDomain(ApplicationDomainObject* domain);

    int32_t m_state = kIdle;
    int32_t m_imageDecodingPolicy = 0;
    int32_t m_lastHttpStatus = -1;
    uint32_t m_bytesLoaded = 0;
    uint32_t m_bytesTotal = 0;
    int32_t m_accessStatus = 0;
    double m_deblockingFilter = 0;
    bool m_loadedFromBytes = false;
    bool m_promiseLoading = false;
    bool m_promiseFirstChunk = false;
    bool m_allowCodeImport = true;
    bool m_securityErrorSeen = false;
    bool m_attachmentRefused = false;
    bool m_reloadRefused = false;
    LoaderStream* m_stream = nullptr;
    // The "onLoad" decode the content waits for; the job's manager frees it.
    BitmapDecodeJob* m_decodeJob = nullptr;
    TXgc::RCMember<Nerith::ScriptInstance> m_decodingContent;
    TXgc::RCMember<Nerith::ScriptInstance> m_content;
    TXgc::RCMember<Nerith::ScriptInstance> m_uncaughtErrorEvents;
    TXgc::RCMember<ApplicationDomainObject> m_applicationDomain;
    TXgc::RCMember<Nerith::ScriptInstance> m_requestedContentParent;
    TXgc::GCMember<ScriptPlayer> m_contentPlayer;
    TXgc::GCMember<SecurityContext> m_loadingSecurityContext;
    ScriptPlayerHandle* m_contentHandle = nullptr;
    TXgc::RCMember<LoaderInfoObject> m_contentLoaderInfo;
    TXgc::RCMember<Nerith::String> m_url;
};

inline const uint32_t LoaderObject::kScriptSlotOffset = sizeof(LoaderObject);

}  // namespace PlayerScript
