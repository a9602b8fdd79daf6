#include "content/LoaderInfoObject.h"

#include <cstring>

#include "PlayerLibraryConstants.h"
#include "content/ContentSniffing.h"
#include "content/ScriptPlayer.h"
#include "display/LoaderObject.h"
#include "display/SObject.h"
#include "legacy/DisplayPropertyIndex.h"
#include "net/SecurityContext.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/system/SandboxBridgeObjects.h"
#include "vm/core/DomainEnv.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/system/ApplicationDomainObject.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorInvalidArgument = 1508;
constexpr int32_t kErrorInvalidParameter = 2004;
constexpr int32_t kErrorSandboxAccessDenied = 2047;
constexpr int32_t kErrorDomainAccessDenied = 2119;
constexpr int32_t kErrorBridgeSetDenied = 3206;
constexpr int32_t kErrorNotSwf = 2098;
constexpr int32_t kErrorNotLoaded = 2099;
constexpr int32_t kErrorBytesNotAccessible = 2121;

const char* contentTypeOfKind(int32_t kind) {
    switch (kind) {
        case contentsniffing::kKindSwf:
            return "application/x-quombrist-zarvo";
        case contentsniffing::kKindJpeg:
            return "image/jpeg";
        case contentsniffing::kKindPng:
            return "image/png";
        case contentsniffing::kKindGif:
            return "image/gif";
        case contentsniffing::kKindJpegXr:
            return "image/jpegxr";
        case contentsniffing::kKindKxt:
            return "image/kxt";
        default:
            return nullptr;
    }
}

// LoaderContext.parameters count from this version of the running content.
constexpr int kVersionLoadParameters = 11;

uint32_t saturatedCount(int64_t count) {
    return count <= 0 ? 0 : count > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(count);
}

}  // namespace

LoaderInfoClass::LoaderInfoClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<LoaderInfoObject>) {}

Nerith::ClassClosure* LoaderInfoClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<LoaderInfoClass>(classTable);
}

Nerith::ScriptInstance* LoaderInfoClass::getLoaderInfoByDefinition(Nerith::TaggedValue object) {
    if (!core()->debuggerAttached())
        return nullptr;
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (!Nerith::isObjectValue(object) || Nerith::isNull(object))
        toplevel->throwArgumentErrorName(kErrorInvalidArgument, "object");
    auto* owner = static_cast<PlayerToplevel*>(Nerith::scriptObjectOf(object)->toplevel());
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    if (caller->getSandboxType() != SecurityContext::kLocalTrusted) {
        PlayerCodeContext* ownerContext = owner->currentPlayerContext();
        SecurityContext* ownerSecurity = ownerContext != nullptr ? ownerContext->securityContext() : nullptr;
        toplevel->throwPlayerErrorOfClass(
            Nerith::kBuiltinClassSecurityError, kErrorDomainAccessDenied,
            {toplevel->errorArg(caller->getUrl()),
             toplevel->errorArg(ownerSecurity != nullptr ? ownerSecurity->getUrl() : nullptr)});
    }
    PlayerCodeContext* ownerContext = owner->currentPlayerContext();
    ScriptPlayer* content = ownerContext != nullptr ? ownerContext->content() : nullptr;
    if (content == nullptr)
        return nullptr;
    if (LoaderObject* loader = content->loaderObject())
        return loader->contentLoaderInfo();
    SObject* root = content->rootNode();
    if (root == nullptr || root->scriptObject() == nullptr)
        return nullptr;
    return LoaderInfoObject::forContent(static_cast<PlayerAvmCore*>(core()), content);
}

LoaderInfoObject::LoaderInfoObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {}

LoaderInfoObject::~LoaderInfoObject() {
    ScriptPlayerHandle::release(m_contentHandle);
    m_contentHandle = nullptr;
}

bool LoaderInfoObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_sharedEvents.value());
        gc->markReachable(m_loader.value());
        gc->markReachable(m_contentObject.value());
        gc->markReachable(m_applicationDomain.value());
        gc->markReachable(m_contentType.value());
        gc->markReachable(m_uncaughtErrorEvents.value());
        gc->markReachable(m_parameters.value());
        gc->markReachable(m_args.value());
        gc->markReachable(m_parentSandboxBridge.value());
        gc->markReachable(m_childSandboxBridge.value());
        gc->markReachable(m_parentBridgeSetter.get());
        gc->markReachable(m_childBridgeSetter.get());
    }
    return more;
}

LoaderInfoObject* LoaderInfoObject::forContent(PlayerAvmCore* core, ScriptPlayer* content) {
    if (LoaderObject* loader = content->loaderObject())
        return loader->contentLoaderInfo();
    if (Nerith::ScriptInstance* made = content->loaderInfo())
        return static_cast<LoaderInfoObject*>(made);
    PlayerToplevel* toplevel = content->getToplevel();
    Nerith::CallFrameScope frame(core, core->newCodeContext(content));
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::LoaderInfo::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    auto* info = static_cast<LoaderInfoObject*>(
        Nerith::scriptObjectOf(cls->constructWithCreator(cls->instanceCreator(), 0, argv)));
    info->setContentHandle(content->getScriptPlayerHandle());
    content->setLoaderInfo(info);
    return info;
}

LoaderInfoObject* LoaderInfoObject::createForLoader(PlayerToplevel* toplevel, LoaderObject* loader) {
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::LoaderInfo::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    auto* info = static_cast<LoaderInfoObject*>(
        Nerith::scriptObjectOf(cls->constructWithCreator(cls->instanceCreator(), 0, argv)));
    info->attach(nullptr, loader, nullptr, false);
    return info;
}

// ---- Binding ---------------------------------------------------------------------

void LoaderInfoObject::setContentHandle(ScriptPlayerHandle* handle) {
    if (handle != nullptr)
        handle->count++;
    ScriptPlayerHandle::release(m_contentHandle);
    m_contentHandle = handle;
}

void LoaderInfoObject::setApplicationDomain(ApplicationDomainObject* domain) {
    m_applicationDomain = domain;
}

void LoaderInfoObject::reset() {
    m_width = 0;
    m_height = 0;
    m_swfVersion = 0;
    m_actionScriptVersion = 0;
    m_frameRate = 0;
    m_initReached = false;
    m_contentType = nullptr;
    m_isSwf = false;
    m_applicationDomain = nullptr;
    setContentHandle(nullptr);
    m_contentObject = nullptr;
    m_parameters = nullptr;
    m_args = nullptr;
    m_childSandboxBridge = nullptr;
}

void LoaderInfoObject::attach(ScriptPlayerHandle* handle, LoaderObject* loader, ApplicationDomainObject* domain,
                              bool init) {
    setContentHandle(handle);
    m_loader = loader;
    m_contentObject = nullptr;
    m_initReached = init;
    m_applicationDomain = domain;
    m_uncaughtErrorEvents = nullptr;
    m_parentSandboxBridge = nullptr;
    m_childSandboxBridge = nullptr;
    m_parentBridgeSetter.set(TXgc::GCBase::of(this), this, nullptr);
    m_childBridgeSetter.set(TXgc::GCBase::of(this), this, nullptr);
    if (init)
        computeContentProperties();
}

ScriptPlayer* LoaderInfoObject::getContentPlayer() {
    if (m_contentHandle == nullptr)
        return nullptr;
    if (ScriptPlayer* content = m_contentHandle->content)
        return content;
    setContentHandle(nullptr);
    if (LoaderObject* loader = m_loader.value()) {
        m_contentObject = loader->get_content();
        m_loader = nullptr;
    }
    return nullptr;
}

bool LoaderInfoObject::initReached() {
    if (m_initReached)
        return true;
    // The root content's LoaderInfo has no Loader to send "init": its
    // properties are there once the root has started.
    ScriptPlayer* content = m_loader == nullptr ? getContentPlayer() : nullptr;
    if (content == nullptr || !content->isRootStarted())
        return false;
    m_initReached = true;
    computeContentProperties();
    return true;
}

void LoaderInfoObject::dispatchInit() {
    m_initReached = true;
    if (m_contentHandle == nullptr)
        return;
    computeContentProperties();
    dispatchSimpleEvent(this, playerCore()->playerString(kPlayerStringInit), false, false);
}

void LoaderInfoObject::dispatchProgress(uint32_t loaded, uint32_t total) {
    dispatchProgressEvent(this, playerCore()->playerString(kPlayerStringProgress), false, false, loaded, total);
}

void LoaderInfoObject::dispatchComplete() {
    dispatchSimpleEvent(this, playerCore()->playerString(kPlayerStringComplete), false, false);
}

void LoaderInfoObject::dispatchIOError(int32_t id) {
    // The text names the Loader's URL; without a Loader it names none.
    LoaderObject* loader = m_loader.value();
    Nerith::String* url = loader != nullptr ? loader->url() : nullptr;
    dispatchIOErrorEvent(this, core()->internCString("ioError"), false, false, id, url);
}

void LoaderInfoObject::computeContentProperties() {
    ScriptPlayer* content = getContentPlayer();
    if (content == nullptr)
        return;
    const int32_t kind = content->contentKind();
    const bool swf = kind == contentsniffing::kKindSwf || (kind == 0 && content->isHeaderTailRead());
    if (swf) {
        m_contentType = core()->internCString(contentTypeOfKind(contentsniffing::kKindSwf));
        m_isSwf = true;
        m_swfVersion = uint32_t(content->getSwfVersion());
        m_actionScriptVersion = (content->fileAttributes() & ScriptPlayer::kAttributeScript3) != 0 ? 3 : 2;
        m_width = double(content->stageRect().xmax / 20);
        m_height = double(content->stageRect().ymax / 20);
        m_frameRate = content->frameRate();
        m_args = content->getParameters();
        return;
    }
    LoaderObject* loader = m_loader.value();
    if (loader == nullptr)
        return;
    m_contentObject = loader->get_content();
    if (auto* object = static_cast<DisplayObject*>(m_contentObject.value())) {
        m_width = object->getNumericProperty(kPropertyWidth);
        m_height = object->getNumericProperty(kPropertyHeight);
    }
    if (const char* type = contentTypeOfKind(kind))
        m_contentType = core()->internCString(type);
    m_isSwf = false;
}

// ---- Natives --------------------------------------------------------------------

void LoaderInfoObject::checkInitialized() {
    if (!initReached())
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorNotLoaded);
}

void LoaderInfoObject::checkSwfProperties() {
    checkInitialized();
    if (!m_isSwf)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorNotSwf);
}

uint32_t LoaderInfoObject::get_swfVersion() {
    checkSwfProperties();
    return m_swfVersion;
}

uint32_t LoaderInfoObject::get_actionScriptVersion() {
    checkSwfProperties();
    return m_actionScriptVersion;
}

double LoaderInfoObject::get_frameRate() {
    checkSwfProperties();
    return m_frameRate;
}

int32_t LoaderInfoObject::get_width() {
    checkInitialized();
    return int32_t(m_width);
}

int32_t LoaderInfoObject::get_height() {
    checkInitialized();
    return int32_t(m_height);
}

uint32_t LoaderInfoObject::get_bytesLoaded() {
    ScriptPlayer* content = getContentPlayer();
    return content != nullptr ? saturatedCount(content->totalReceived()) : 0;
}

uint32_t LoaderInfoObject::get_bytesTotal() {
    ScriptPlayer* content = getContentPlayer();
    return content != nullptr ? saturatedCount(content->expectedTotal()) : 0;
}

// ---- The two sides of the load --------------------------------------------------

SecurityContext* LoaderInfoObject::callerContext() {
    PlayerCodeContext* caller = PlayerToplevel::of(this)->currentPlayerContext();
    return caller != nullptr ? caller->securityContext() : nullptr;
}

LoaderInfoObject::SecuritySides LoaderInfoObject::securitySides() {
    LoaderObject* loader = m_loader.value();
    if (loader == nullptr) {
        SecurityContext* caller = callerContext();
        return {caller, caller};
    }
    SecurityContext* content = nullptr;
    if (loader->get_content() != nullptr) {
        ScriptPlayer* player = getContentPlayer();
        content = player != nullptr ? player->securityContext() : nullptr;
        if (content == nullptr)
            content = static_cast<DisplayObject*>(loader->get_content())->creatorContext();
    }
    return {loader->creatorContext(), content};
}

bool LoaderInfoObject::callerReaches(SecurityContext* caller, SecurityContext* other) {
    return caller == other || caller->getAccessLevel(other, playerCore()->player()) == 1;
}

namespace {

// The flags a context carries when it was made for script-3 content or for
// content that is no SWF.
bool hasContentFlag(const SecurityContext* context) {
    return context->isAS3() || context->isDataContext();
}

}  // namespace

bool LoaderInfoObject::get_sameDomain() {
    checkInitialized();
    const SecuritySides sides = securitySides();
    return sides.loader != nullptr && sides.content != nullptr &&
           sides.loader->getSandboxDomain() == sides.content->getSandboxDomain();
}

bool LoaderInfoObject::get_parentAllowsChild() {
    checkInitialized();
    const SecuritySides sides = securitySides();
    return sides.loader != nullptr && sides.content != nullptr && callerReaches(sides.content, sides.loader) &&
           hasContentFlag(sides.content);
}

bool LoaderInfoObject::get_childAllowsParent() {
    checkInitialized();
    const SecuritySides sides = securitySides();
    return sides.loader != nullptr && sides.content != nullptr && callerReaches(sides.loader, sides.content) &&
           hasContentFlag(sides.content);
}

// ---- Natives --------------------------------------------------------------------

bool LoaderInfoObject::get_isURLInaccessible() {
    SecurityContext* caller = callerContext();
    if (getContentPlayer() == nullptr || caller == nullptr)
        return true;
    SecurityContext* content = securitySides().content;
    if (content == nullptr)
        return true;
    // The streams report no redirects, so a content's own URL is never
    // hidden from one allowed to reach it, nor from one who is not.
    return false;
}

Nerith::String* LoaderInfoObject::get_url() {
    ScriptPlayer* content = getContentPlayer();
    if (content == nullptr || content->url() == nullptr)
        return nullptr;
    if (!get_isURLInaccessible())
        return core()->newStringUTF8(content->url());
    // Network URLs keep their scheme and host; others show nothing.
    UrlResolution resolved;
    UrlResolution schemeAndHost;
    if (!resolved.set(content->url()) || !resolved.getSchemeAndHost(schemeAndHost) ||
        schemeAndHost.url.c_str() == nullptr)
        return core()->emptyString();
    return core()->newStringUTF8((std::string(schemeAndHost.url.c_str()) + "/").c_str());
}

Nerith::String* LoaderInfoObject::get_loaderURL() {
    SecurityContext* context = nullptr;
    if (LoaderObject* loader = m_loader.value())
        context = loader->creatorContext();
    else if (ScriptPlayer* content = getContentPlayer())
        context = content->securityContext();
    return context != nullptr ? core()->newStringUTF8(context->getUrl()) : nullptr;
}

Nerith::ScriptInstance* LoaderInfoObject::get_loader() {
    if (playerCore()->player()->getContentVersion() < 10)
        checkInitialized();
    SecurityContext* caller = callerContext();
    SecurityContext* loader = securitySides().loader;
    if (caller == nullptr || loader == nullptr)
        return nullptr;
    if (!callerReaches(caller, loader)) {
        PlayerToplevel* toplevel = PlayerToplevel::of(this);
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorSandboxAccessDenied,
                                          {toplevel->errorArg("LoaderInfo.loader"), toplevel->errorArg(caller->getUrl()),
                                           toplevel->errorArg(loader->getUrl())});
    }
    return m_loader.value();
}

Nerith::ScriptInstance* LoaderInfoObject::get_content() {
    if (playerCore()->player()->getContentVersion() < 10)
        checkInitialized();
    SecurityContext* caller = callerContext();
    SecurityContext* content = securitySides().content;
    if (caller == nullptr || content == nullptr)
        return nullptr;
    if (!callerReaches(caller, content)) {
        PlayerToplevel* toplevel = PlayerToplevel::of(this);
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorSandboxAccessDenied,
                                          {toplevel->errorArg("LoaderInfo.content"),
                                           toplevel->errorArg(caller->getUrl()), toplevel->errorArg(content->getUrl())});
    }
    if (LoaderObject* loader = m_loader.value()) {
        if (Nerith::ScriptInstance* object = loader->get_content())
            return object;
    }
    ScriptPlayer* player = getContentPlayer();
    SObject* root = player != nullptr ? player->rootNode() : nullptr;
    return root != nullptr ? root->scriptObject() : nullptr;
}

Nerith::ScriptInstance* LoaderInfoObject::get_applicationDomain() {
    ApplicationDomainObject* domain = m_applicationDomain.value();
    SecurityContext* caller = callerContext();
    if (domain == nullptr || caller == nullptr || domain->securityContext() == nullptr)
        return nullptr;
    if (!callerReaches(caller, domain->securityContext())) {
        PlayerToplevel* toplevel = PlayerToplevel::of(this);
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorDomainAccessDenied,
                                          {toplevel->errorArg(caller->getUrl()),
                                           toplevel->errorArg(domain->securityContext()->getUrl())});
    }
    return domain;
}

Nerith::TaggedValue LoaderInfoObject::_getArgs() {
    PlayerCodeContext* running = PlayerToplevel::of(this)->currentPlayerContext();
    const int version = running != nullptr && running->content() != nullptr
                            ? running->content()->getSwfVersion()
                            : playerCore()->player()->getContentVersion();
    if (m_parameters.value() != nullptr && version >= kVersionLoadParameters)
        return m_parameters.value()->toValue();
    if (ScriptPlayer* content = getContentPlayer())
        m_args = content->getParameters();
    return m_args.value() != nullptr ? m_args.value()->toValue() : Nerith::kUndefinedValue;
}

// ---- Sandbox bridges -------------------------------------------------------------

Nerith::TaggedValue LoaderInfoObject::bridgeFor(Nerith::ScriptInstance* bridge, SecurityContext* setter) {
    if (bridge == nullptr)
        return Nerith::kNullObjectValue;
    if (callerContext() == setter)
        return bridge->toValue();
    // Another sandbox reads the bridge through an object of its own world.
    auto* caller = static_cast<PlayerToplevel*>(
        PlayerToplevel::of(this)->getCurrentDomainEnv()->toplevel());
    return SandboxBridgeObject::create(caller, bridge)->toValue();
}

void LoaderInfoObject::setBridge(Nerith::TaggedValue value, bool parent) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    SecurityContext* owner = nullptr;
    if (parent) {
        owner = m_loader.value() != nullptr ? m_loader.value()->creatorContext() : nullptr;
    } else {
        Nerith::ScriptInstance* content = m_contentObject.value();
        if (content == nullptr && m_loader.value() != nullptr)
            content = m_loader.value()->get_content();
        if (content != nullptr) {
            ScriptPlayer* player = getContentPlayer();
            owner = player != nullptr ? player->securityContext() : static_cast<DisplayObject*>(content)->creatorContext();
        }
    }
    const char* name = parent ? "parentSandboxBridge" : "childSandboxBridge";
    if (owner == nullptr || !callerReaches(caller, owner))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorBridgeSetDenied,
                                          {toplevel->errorArg(caller->getUrl()), toplevel->errorArg(name)});
    if (!Nerith::isNullOrUndefined(value) && !Nerith::isObjectValue(value))
        toplevel->throwArgumentError(kErrorInvalidParameter);
    Nerith::ScriptInstance* bridge = Nerith::isNullOrUndefined(value) ? nullptr : Nerith::scriptObjectOf(value);
    if (parent) {
        m_parentSandboxBridge = bridge;
        m_parentBridgeSetter.set(TXgc::GCBase::of(this), this, caller);
    } else {
        m_childSandboxBridge = bridge;
        m_childBridgeSetter.set(TXgc::GCBase::of(this), this, caller);
    }
}

Nerith::TaggedValue LoaderInfoObject::get_parentSandboxBridge() {
    return bridgeFor(m_parentSandboxBridge.value(), m_parentBridgeSetter.get());
}

void LoaderInfoObject::set_parentSandboxBridge(Nerith::TaggedValue value) {
    setBridge(value, true);
}

Nerith::TaggedValue LoaderInfoObject::get_childSandboxBridge() {
    return bridgeFor(m_childSandboxBridge.value(), m_childBridgeSetter.get());
}

void LoaderInfoObject::set_childSandboxBridge(Nerith::TaggedValue value) {
    setBridge(value, false);
}

Nerith::ScriptInstance* LoaderInfoObject::get_sharedEvents() {
    if (m_sharedEvents.value() == nullptr)
        m_sharedEvents = PlayerToplevel::of(this)
                             ->playerClass(PlayerLibraryAbc::EventDispatcher::kClassId)
                             ->constructNoArguments();
    return m_sharedEvents.value();
}

Nerith::ScriptInstance* LoaderInfoObject::get_bytes() {
    ScriptPlayer* content = getContentPlayer();
    if (content == nullptr)
        return nullptr;
    LoaderObject* loader = m_loader.value();
    if (loader != nullptr && !loader->bytesAccessGranted()) {
        Nerith::AvmCore* core = this->core();
        Nerith::String* url = content->url() != nullptr ? core->newStringUTF8(content->url()) : core->internCString("");
        dispatchSecurityErrorEvent(this, kErrorBytesNotAccessible,
                                   loader->url() != nullptr ? loader->url() : core->internCString(""), url,
                                   core->internCString(""));
        return nullptr;
    }
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(PlayerToplevel::of(this)
                                                            ->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)
                                                            ->constructNoArguments());
    const int32_t length = content->loadedLength();
    if (length > 0) {
        bytes->store().setLength(uint32_t(length));
        std::memcpy(bytes->store().writableBytes(), content->parser().data(), size_t(length));
    }
    return bytes;
}

}  // namespace PlayerScript
