// LoaderInfoClass and LoaderInfoObject: the class object of
// zarvo.display.LoaderInfo, which only the engine constructs, and the
// engine side of a LoaderInfo: it describes one loaded content (a Loader's
// contentLoaderInfo) or the root content, answers the property reads of
// script (sizes, versions, content type, URLs, counts, domain) once "init"
// is reached, and carries the load's events.
#pragma once

#include <cstdint>

#include "display/DisplayObject.h"
#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

class ScriptPlayer;
class SecurityContext;
struct ScriptPlayerHandle;

namespace PlayerScript {

class ApplicationDomainObject;
class LoaderObject;
class PlayerToplevel;

class LoaderInfoClass final : public EngineOnlyClass {
public:
    explicit LoaderInfoClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // The LoaderInfo of the content that defined `object` (its Loader's, else
    // its root's); null unless a debugger is attached. ArgumentError 1508
    // for a value that is no object, SecurityError 2119 unless the caller
    // is local-trusted.
    Nerith::ScriptInstance* getLoaderInfoByDefinition(Nerith::TaggedValue object);
};

class LoaderInfoObject final : public EventDispatcherObject {
public:
    LoaderInfoObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~LoaderInfoObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The content's LoaderInfo: its Loader's contentLoaderInfo, else one
    // made by the engine under the content's code context the first time it
    // is asked for.
    static LoaderInfoObject* forContent(PlayerAvmCore* core, ScriptPlayer* content);
    // A new LoaderInfo for a Loader, bound to no content yet.
    static LoaderInfoObject* createForLoader(PlayerToplevel* toplevel, LoaderObject* loader);

    // ---- Natives ----
    // Error 2099 before "init", 2098 for content that is no SWF.
    uint32_t get_swfVersion();
    uint32_t get_actionScriptVersion();
    double get_frameRate();
    // Error 2099 before "init"; whole pixels, truncated.
    int32_t get_width();
    int32_t get_height();
    // Null before "init" and for sounds.
    Nerith::String* get_contentType() { return m_contentType.value(); }
    uint32_t get_bytesLoaded();
    uint32_t get_bytesTotal();
    Nerith::String* get_loaderURL();
    // The content's URL; only its scheme and host ("" for a local one)
    // while it is inaccessible to the caller.
    Nerith::String* get_url();
    bool get_isURLInaccessible();
    // SecurityError 2047 when the caller may not reach the Loader (the
    // content); null without a caller or that side.
    Nerith::ScriptInstance* get_loader();
    Nerith::ScriptInstance* get_content();
    // SecurityError 2119 when the caller may not reach the domain's context.
    Nerith::ScriptInstance* get_applicationDomain();
    // How the Loader's and the content's contexts relate; Error 2099
    // before "init".
    bool get_sameDomain();
    bool get_parentAllowsChild();
    bool get_childAllowsParent();
    // The dispatcher the content and its loader share, made on first use.
    Nerith::ScriptInstance* get_sharedEvents();
    // A new ByteArray of the bytes received; null without a content, and
    // null with SecurityErrorEvent 2121 while the Loader may not read them.
    Nerith::ScriptInstance* get_bytes();
    // The bridges: null when none is set, the object to the context that
    // set it. A proxy for other callers is not built yet (Error 1001).
    // Setting needs access to the Loader (parent) or the content (child),
    // else SecurityError 3206; a value that is no object raises 2004.
    Nerith::TaggedValue get_parentSandboxBridge();
    void set_parentSandboxBridge(Nerith::TaggedValue value);
    Nerith::TaggedValue get_childSandboxBridge();
    void set_childSandboxBridge(Nerith::TaggedValue value);
    // The LoaderContext's parameters for content of version 11 and later;
    // else the content's URL parameters (undefined without them).
    Nerith::TaggedValue _getArgs();
    Nerith::ScriptInstance* _getUncaughtErrorEvents() { return m_uncaughtErrorEvents.value(); }
    void _setUncaughtErrorEvents(Nerith::ScriptInstance* value) { m_uncaughtErrorEvents = value; }

    // ---- What the Loader and the content do ----
    // Back to a LoaderInfo of no content.
    void reset();
    // Binds the content (its handle), the Loader and the domain; with
    // `init` the content's properties are read at once.
    void attach(ScriptPlayerHandle* handle, LoaderObject* loader, ApplicationDomainObject* domain, bool init);
    // Replaces the content handle (counted).
    void setContentHandle(ScriptPlayerHandle* handle);
    void setApplicationDomain(ApplicationDomainObject* domain);
    // LoaderContext.parameters of the load (null for none).
    void setParameters(Nerith::ScriptInstance* parameters) { m_parameters = parameters; }
    // "init": the content's properties are read and the event sent.
    void dispatchInit();
    // The load's events of a content no Loader loads (the root content).
    void dispatchProgress(uint32_t loaded, uint32_t total);
    void dispatchComplete();
    void dispatchIOError(int32_t id);
    // The content, while it lives.
    ScriptPlayer* getContentPlayer();
    LoaderObject* getLoader() const { return m_loader.value(); }
    bool initReached();

private:
    // The two sides of a load: the Loader's context and its content's;
    // for the root content both are the caller's.
    struct SecuritySides {
        SecurityContext* loader;
        SecurityContext* content;
    };

    void computeContentProperties();
    void checkInitialized();
    void checkSwfProperties();
    SecurityContext* callerContext();
    SecuritySides securitySides();
    // The caller is the other context or its access level towards it is 1.
    bool callerReaches(SecurityContext* caller, SecurityContext* other);
    Nerith::TaggedValue bridgeFor(Nerith::ScriptInstance* bridge, SecurityContext* setter);
    void setBridge(Nerith::TaggedValue value, bool parent);

    ScriptPlayerHandle* m_contentHandle = nullptr;
    TXgc::RCMember<LoaderObject> m_loader;
    TXgc::RCMember<Nerith::ScriptInstance> m_contentObject;
    TXgc::RCMember<ApplicationDomainObject> m_applicationDomain;
    TXgc::RCMember<Nerith::String> m_contentType;
    TXgc::RCMember<Nerith::ScriptInstance> m_sharedEvents;
    TXgc::RCMember<Nerith::ScriptInstance> m_uncaughtErrorEvents;
    TXgc::RCMember<Nerith::ScriptInstance> m_parameters;
    // The content's URL parameters object.
    TXgc::RCMember<Nerith::ScriptInstance> m_args;
    TXgc::RCMember<Nerith::ScriptInstance> m_parentSandboxBridge;
    TXgc::RCMember<Nerith::ScriptInstance> m_childSandboxBridge;
    TXgc::GCMember<SecurityContext> m_parentBridgeSetter;
    TXgc::GCMember<SecurityContext> m_childBridgeSetter;
    double m_width = 0;
    double m_height = 0;
    double m_frameRate = 0;
    uint32_t m_swfVersion = 0;
    uint32_t m_actionScriptVersion = 0;
    bool m_initReached = false;
    bool m_isSwf = false;
};

}  // namespace PlayerScript
