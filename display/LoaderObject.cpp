#include "display/LoaderObject.h"

#include <cstring>
#include <string>

#include "PlayerLibraryConstants.h"
#include "content/ContentSniffing.h"
#include "content/LoaderInfoObject.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/BitmapDecodeJob.h"
#include "display/DisplayList.h"
#include "display/LoaderStream.h"
#include "display/SObject.h"
#include "memory/GC.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/script/URLRequestObject.h"
#include "net/url/UrlResolution.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/UrlStreamSecurity.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/system/ApplicationDomainObject.h"
#include "text/field/RichEdit.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorDigestNotSupported = 2042;
constexpr int32_t kErrorEmptyBytes = 2100;
constexpr int32_t kErrorDisallowedApplicationDomain = 2112;
constexpr int32_t kErrorParameterMustBeNull = 2114;
constexpr int32_t kErrorParameterMustBeFalse = 2115;
constexpr int32_t kErrorMultipleDomains = 3747;
constexpr int32_t kErrorCodeImportRefused = 3226;
constexpr int32_t kErrorCodeImportRefusedOld = 3015;
// SWF loads by content of this version and later must go into the running
// code's domain, and a URL loaded twice is refused when its header asks.
constexpr int kSingleDomainVersion = 19;

const PlayerToplevel::EnumEntry kDecodingPolicies[] = {
    {"onDemand", LoaderObject::kDecodeOnDemand}, {"onLoad", LoaderObject::kDecodeOnLoad}, {nullptr, 0}};

bool endsWithSwf(const std::string& url) {
    if (url.size() < 4)
        return false;
    std::string tail = url.substr(url.size() - 4);
    for (char& c : tail)
        c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return tail == ".swf";
}

// "F", "C" or "Z", then "W", "S" and a version that is not 0.
bool readSwfSignature(const uint8_t* bytes, uint32_t length) {
    return length >= 4 && (bytes[0] == 'F' || bytes[0] == 'C' || bytes[0] == 'Z') && bytes[1] == 'W' &&
           bytes[2] == 'S' && bytes[3] != 0;
}

// Content for the legacy script engine: a SWF below version 9 or without
// the script-3 mark. No legacy script runs here; an AVM1Movie stands for it.
bool isLegacyMovie(ScriptPlayer* content) {
    return content->getSwfVersion() < 9 || !content->isScriptVersion3();
}

}  // namespace

// ---- The class ------------------------------------------------------------------

LoaderClass::LoaderClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<LoaderObject>) {}

Nerith::ClassClosure* LoaderClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<LoaderClass>(classTable);
}

bool LoaderClass::rememberSwfUrl(const std::string& url) {
    bool seen = false;
    for (const std::string& known : m_swfUrls)
        seen = seen || known == url;
    m_swfUrls.push_back(url);
    return seen;
}

// ---- Construction -----------------------------------------------------------------

LoaderObject::LoaderObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : ContainerObject(vtable, delegate) {}

LoaderObject::~LoaderObject() {
    cancelDecodeJob();
    if (m_stream != nullptr)
        m_stream->detach();
    m_stream = nullptr;
    ScriptPlayerHandle::release(m_contentHandle);
    m_contentHandle = nullptr;
    m_promiseLoading = false;
}

bool LoaderObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ContainerObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_content.value());
        gc->markReachable(m_uncaughtErrorEvents.value());
        gc->markReachable(m_applicationDomain.value());
        gc->markReachable(m_requestedContentParent.value());
        gc->markReachable(m_contentPlayer.get());
        gc->markReachable(m_loadingSecurityContext.get());
        gc->markReachable(m_contentLoaderInfo.value());
        gc->markReachable(m_url.value());
        gc->markReachable(m_decodingContent.value());
    }
    return more;
}

void LoaderObject::constructLoader() {
    if (node() == nullptr)
        createDisplayNode(playerCore(), this, nullptr, nullptr, playerToplevel());
    m_contentLoaderInfo = LoaderInfoObject::createForLoader(playerToplevel(), this);
}

PlayerToplevel* LoaderObject::playerToplevel() {
    return PlayerToplevel::of(this);
}

int LoaderObject::runningContentVersion() {
    PlayerCodeContext* running = playerToplevel()->currentPlayerContext();
    if (running != nullptr && running->content() != nullptr)
        return running->content()->getSwfVersion();
    return playerCore()->player()->getContentVersion();
}

void LoaderObject::takeDecodingPolicy(Nerith::String* policy) {
    if (policy != nullptr)
        m_imageDecodingPolicy = playerToplevel()->lookupEnumString(kDecodingPolicies, "imageDecodingPolicy", policy);
}

void LoaderObject::setApplicationDomain(ApplicationDomainObject* domain) {
    m_applicationDomain = domain;
    m_contentLoaderInfo->setApplicationDomain(domain);
}

void LoaderObject::checkCurrentDomain(ApplicationDomainObject* domain) {
    if (domain == nullptr || !domain->isCurrentDomain())
        playerToplevel()->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorMultipleDomains);
}

// ---- Loads --------------------------------------------------------------------

void LoaderObject::_load(Nerith::ScriptInstance* requestObject, bool checkPolicyFile,
                         Nerith::ScriptInstance* applicationDomain, Nerith::ScriptInstance*,
                         Nerith::ScriptInstance* requestedContentParent, Nerith::TaggedValue parameters,
                         double deblockingFilter, bool, Nerith::String* imageDecodingPolicy) {
    PlayerToplevel* caller = playerToplevel();
    auto* request = static_cast<URLRequestObject*>(caller->checkNullParameter(requestObject, "request"));
    if (request->hasDigest())
        caller->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorDigestNotSupported);
    takeDecodingPolicy(imageDecodingPolicy);
    m_contentLoaderInfo->reset();
    removeContent(false, false);
    closeStream();

    SecurityContext* context = caller->getCurrentSecurityContext();
    UrlResolution url;
    const bool resolved = request->resolveUrl(url);
    m_loadedFromBytes = false;
    m_allowCodeImport = true;
    m_applicationDomain = nullptr;
    m_securityErrorSeen = false;

    auto* domain = static_cast<ApplicationDomainObject*>(applicationDomain);
    if (domain != nullptr && domain->domainRecord() != context->getSandboxDomain())
        caller->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorDisallowedApplicationDomain);
    const std::string urlText = resolved && url.url.c_str() != nullptr ? url.url.c_str() : "";
    m_reloadRefused = false;
    if (runningContentVersion() >= kSingleDomainVersion && endsWithSwf(urlText)) {
        checkCurrentDomain(domain);
        auto* cls = static_cast<LoaderClass*>(caller->playerClass(PlayerLibraryAbc::Loader::kClassId));
        m_reloadRefused = cls->rememberSwfUrl(urlText);
    }

    setApplicationDomain(domain);
    detachOldContent();
    ScriptPlayer* content = createContentPlayer(urlText.c_str(), domain, ScriptPlayer::kLoadKindUrl);
    m_contentLoaderInfo->setParameters(Nerith::isObjectValue(parameters) ? Nerith::scriptObjectOf(parameters) : nullptr);
    m_loadingSecurityContext = nullptr;
    m_requestedContentParent =
        runningContentVersion() >= kContentParentVersion ? requestedContentParent : nullptr;
    m_lastHttpStatus = -1;

    CorePlayer* player = playerCore()->player();
    auto* stream = new LoaderStream(player, this, content);
    m_stream = stream;
    if (!request->configureLoader(stream, UrlStreamSecurity::kLocalRules, context) || !resolved)
        stream->setRequestUrl("");
    m_state = kLoading;
    m_deblockingFilter = deblockingFilter;
    m_bytesLoaded = 0;
    m_bytesTotal = 0;
    m_url = core()->newStringUTF8(urlText.c_str());
    // Loaded content is shown whatever its origin; a policy file would only
    // decide whether script may read its bytes.
    m_accessStatus = checkPolicyFile ? 0 : 1;
    player->queueUrlStreamStart(stream);
}

void LoaderObject::prepareBytesLoad(bool checkPolicyFile, ApplicationDomainObject* domain,
                                    Nerith::ScriptInstance* securityDomain, bool allowCodeImport,
                                    double deblockingFilter) {
    PlayerToplevel* caller = playerToplevel();
    m_loadedFromBytes = true;
    m_allowCodeImport = allowCodeImport;
    m_deblockingFilter = deblockingFilter;
    if (securityDomain != nullptr)
        caller->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorParameterMustBeNull,
                                        {caller->errorArg("LoaderContext.securityDomain")});
    if (checkPolicyFile)
        caller->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorParameterMustBeFalse,
                                        {caller->errorArg("LoaderContext.checkPolicyFile")});
    if (domain == nullptr)
        caller->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorNullArgument,
                                        {caller->errorArg("applicationDomain")});
    SecurityContext* context = caller->getCurrentSecurityContext();
    if (domain->securityContext() != nullptr &&
        domain->securityContext()->getSandboxDomain() != context->getSandboxDomain())
        caller->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorDisallowedApplicationDomain);
    setApplicationDomain(domain);
    createContentPlayer(context->getUrl(), domain, ScriptPlayer::kLoadKindBytes);
}

void LoaderObject::_loadBytes(Nerith::ScriptInstance* bytesObject, bool checkPolicyFile,
                              Nerith::ScriptInstance* applicationDomain, Nerith::ScriptInstance* securityDomain,
                              Nerith::ScriptInstance* requestedContentParent, Nerith::TaggedValue parameters,
                              double deblockingFilter, bool allowCodeImport, Nerith::String* imageDecodingPolicy) {
    PlayerToplevel* caller = playerToplevel();
    m_contentLoaderInfo->reset();
    m_bytesLoaded = 0;
    m_bytesTotal = 0;
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(caller->checkNullParameter(bytesObject, "bytes"));
    takeDecodingPolicy(imageDecodingPolicy);
    removeContent(false, false);
    const uint32_t length = bytes->store().length();
    if (length == 0)
        caller->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorEmptyBytes);
    detachOldContent();
    auto* domain = static_cast<ApplicationDomainObject*>(applicationDomain);
    if (readSwfSignature(bytes->store().bytes(), length) && runningContentVersion() >= kSingleDomainVersion)
        checkCurrentDomain(domain);
    prepareBytesLoad(checkPolicyFile, domain, securityDomain, allowCodeImport, deblockingFilter);
    m_contentLoaderInfo->setParameters(Nerith::isObjectValue(parameters) ? Nerith::scriptObjectOf(parameters) : nullptr);
    m_accessStatus = 1;
    m_loadingSecurityContext = caller->getCurrentSecurityContext();
    m_requestedContentParent =
        runningContentVersion() >= kContentParentVersion ? requestedContentParent : nullptr;

    // The whole array is the stream: its length, its bytes, its end.
    ScriptPlayer* content = m_contentPlayer;
    content->setSecurityContext(m_loadingSecurityContext);
    content->setExpectedTotal(length);
    content->setStreamOpened();
    onBytesTotal(length);
    content->sniffContentKind(bytes->store().bytes(), int32_t(length), true);
    if (m_contentPlayer.get() != content)
        return;
    content->streamStateChanged();
    content->streamComplete(true, playerCore()->player()->getContentVersion());
}

ScriptPlayer* LoaderObject::createContentPlayer(const char* url, ApplicationDomainObject* domain,
                                                int32_t loadKind) {
    CorePlayer* player = playerCore()->player();
    ScriptPlayer* content = ScriptPlayer::create(player);
    content->setUrl(url);
    content->setLoaderObject(this);
    content->setLoadKind(loadKind);
    // Until its own header says otherwise, the content is of the loading
    // content's version: it decides which kinds the bytes may be.
    content->setSwfVersion(runningContentVersion());
    if (domain != nullptr)
        content->setDomainEnv(domain->domainEnv());
    // The content's root node sits under the Loader's own.
    if (SObject* own = node()) {
        SObject* root = SObject::create(TXgc::GCBase::gcOf(this));
        root->setThread(content);
        root->setFlag(SObject::kVisible, true);
        own->addChild(root);
        DisplayList::attachSubtree(root);
        content->setRootNode(root);
        content->attachDisplayList(player->displayList(), false);
    }
    m_contentPlayer = content;
    ScriptPlayerHandle* handle = content->getScriptPlayerHandle();
    handle->count++;
    ScriptPlayerHandle::release(m_contentHandle);
    m_contentHandle = handle;
    m_contentLoaderInfo->attach(handle, this, domain, false);
    return content;
}

void LoaderObject::detachOldContent() {
    cancelDecodeJob();
    ScriptPlayer* old = m_contentPlayer;
    if (old == nullptr)
        return;
    old->setLoaderObject(nullptr);
    if (SObject* root = old->rootNode()) {
        root->removeFromParent();
        old->setRootNode(nullptr);
    }
    m_contentPlayer = nullptr;
}

// ---- Content ----------------------------------------------------------------------

void LoaderObject::onContentStarted(ScriptPlayer* content) {
    if (content != m_contentPlayer.get())
        return;
    SObject* root = content->rootNode();
    if (root == nullptr)
        return;
    PlayerAvmCore* core = playerCore();
    const bool image = contentsniffing::wrappedImageType(content->contentKind()) > 0;
    // An image's content is the Bitmap its one frame placed; a SWF's is its
    // root.
    SObject* shown = image ? root->firstChild() : root;
    if (shown == nullptr)
        return;
    {
        // The toplevel of a content from another security domain is made
        // under the content's own code context, whose default XML
        // namespace is the public one (as with no code running).
        Nerith::CallFrameScope frame(core, core->newCodeContext(content));
        core->setDefaultXmlNamespace(&frame.record(), core->internCString(""));
        content->getToplevel();
    }
    Nerith::ScriptInstance* object = shown->scriptObject();
    if (object == nullptr)
        object = !image && isLegacyMovie(content) ? createLegacyMovieObject(core, content, shown)
                                                  : createScriptObjectForNode(core, shown, false);
    if (object == nullptr)
        return;
    onContentReady(object);
    onInit();
}

void LoaderObject::onContentReady(Nerith::ScriptInstance* object) {
    cancelDecodeJob();
    if (m_imageDecodingPolicy == kDecodeOnLoad) {
        m_decodeJob = BitmapDecodeJob::startForLoader(this, object, m_contentPlayer);
        if (m_decodeJob != nullptr) {
            m_decodingContent = object;
            m_state = kWaitingForDecode;
            return;
        }
    }
    addContent(object);
}

void LoaderObject::onDecodeFinished(BitmapDecodeJob* job) {
    if (job != m_decodeJob)
        return;
    m_decodeJob = nullptr;
    Nerith::ScriptInstance* object = m_decodingContent.value();
    m_decodingContent = nullptr;
    m_state = kStreamEnded;
    addContent(object);
    onInit();
}

void LoaderObject::cancelDecodeJob() {
    if (m_decodeJob != nullptr)
        m_decodeJob->cancel();
    m_decodeJob = nullptr;
    m_decodingContent = nullptr;
}

void LoaderObject::addContent(Nerith::ScriptInstance* object) {
    removeContent(false, false);
    m_content = object;
    if (object != nullptr && static_cast<DisplayObject*>(object)->node() != nullptr &&
        static_cast<DisplayObject*>(object)->node()->parent() != node())
        addChild(object);
}

void LoaderObject::removeContent(bool stop, bool gc) {
    Nerith::ScriptInstance* old = m_content.value();
    if (old == nullptr)
        return;
    m_content = nullptr;
    dispatchSimpleEvent(m_contentLoaderInfo.value(), core()->internCString("unload"), false, false);
    auto* object = static_cast<DisplayObject*>(old);
    if (stop) {
        stopContent(object->node());
        if (gc)
            core()->gc()->policy().queueFullCollection();
    }
    if (object->node() != nullptr && object->node()->parent() == node())
        removeChild(old);
}

Nerith::ScriptInstance* LoaderObject::get_contentLoaderInfo() {
    return m_contentLoaderInfo.value();
}

Nerith::ScriptInstance* LoaderObject::get_content() {
    if (m_state == kWaitingForDecode)
        return nullptr;
    return m_content.value();
}

// ---- Reports ------------------------------------------------------------------------

void LoaderObject::dispatchOpen() {
    dispatchSimpleEvent(m_contentLoaderInfo.value(), core()->internCString("open"), false, false);
}

void LoaderObject::dispatchProgress() {
    dispatchProgressEvent(m_contentLoaderInfo.value(), core()->internCString("progress"), false, false,
                          m_bytesLoaded, m_bytesTotal);
}

void LoaderObject::onBytesTotal(uint32_t total) {
    m_bytesTotal = total;
    dispatchProgress();
}

void LoaderObject::onBytesReceived(uint32_t count) {
    m_bytesLoaded += count;
    dispatchProgress();
}

void LoaderObject::onInit() {
    if (m_state == kWaitingForDecode)
        return;
    // A Loader that shows a text field's inline image tells the field the
    // content's size.
    SObject* loaderNode = node();
    SObject* parent = loaderNode != nullptr ? loaderNode->parent() : nullptr;
    if (parent != nullptr && parent->characterKind() == SCharacter::kEditText && m_content.value() != nullptr) {
        if (RichEdit* field = RichEdit::forNode(parent)) {
            auto* content = static_cast<DisplayObject*>(m_content.value());
            field->onImageLoaded(loaderNode, content->get_width(), content->get_height());
        }
    }
    m_contentLoaderInfo->dispatchInit();
    if (m_state == kStreamEnded) {
        m_state = kInitSent;
        onStreamComplete();
    } else if (m_state == kLoading || (m_state == kIdle && m_loadedFromBytes)) {
        m_state = kInitSent;
    }
}

void LoaderObject::dispatchHttpStatus() {
    if (m_stream != nullptr)
        m_lastHttpStatus = m_stream->provider()->httpStatus();
    if (m_lastHttpStatus == -1)
        return;
    dispatchEventOfClass(m_contentLoaderInfo.value(), PlayerLibraryAbc::HTTPStatusEvent::kClassId,
                         core()->internCString("httpStatus"), false, false,
                         {core()->intToValue(m_lastHttpStatus)});
}

void LoaderObject::onStreamComplete() {
    if (m_state == kInitSent) {
        m_state = kIdle;
        dispatchHttpStatus();
        closeStream();
        m_requestedContentParent = nullptr;
        ScriptPlayer* content = m_contentPlayer;
        dispatchSimpleEvent(m_contentLoaderInfo.value(), core()->internCString("complete"), false, false);
        if (m_contentPlayer.get() == content)
            m_contentPlayer = nullptr;
        return;
    }
    closeStream();
    m_state = kStreamEnded;
}

void LoaderObject::endLoad() {
    closeStream();
    m_contentPlayer = nullptr;
    m_requestedContentParent = nullptr;
}

void LoaderObject::failWithSecurityError(int32_t id, const char* refusedUrl) {
    m_state = kIdle;
    dispatchHttpStatus();
    if (id == 2190)
        m_attachmentRefused = true;
    else
        m_securityErrorSeen = true;
    Nerith::AvmCore* core = this->core();
    Nerith::String* loaderUrl = m_url.value() != nullptr ? m_url.value() : core->internCString("");
    ScriptPlayer* content = m_contentPlayer;
    endLoad();
    (void)content;
    dispatchSecurityErrorEvent(m_contentLoaderInfo.value(), id, loaderUrl,
                               core->newStringUTF8(refusedUrl != nullptr ? refusedUrl : ""));
}

void LoaderObject::failWithIOError(int32_t id) {
    m_state = kIdle;
    if (!m_securityErrorSeen && !m_attachmentRefused) {
        dispatchHttpStatus();
        dispatchIOErrorEvent(m_contentLoaderInfo.value(), core()->internCString("ioError"), false, false, id,
                             m_url.value());
    }
    m_securityErrorSeen = false;
    m_attachmentRefused = false;
    endLoad();
}

void LoaderObject::refuseCodeImport(ScriptPlayer* content) {
    closeStream();
    if (SObject* root = content->rootNode()) {
        root->removeFromParent();
        content->setRootNode(nullptr);
    }
    content->setLoaderObject(nullptr);
    if (m_loadedFromBytes) {
        m_contentPlayer = nullptr;
        PlayerToplevel* caller = playerToplevel();
        caller->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError,
                                        runningContentVersion() <= 7 ? kErrorCodeImportRefusedOld
                                                                  : kErrorCodeImportRefused);
    }
    failWithSecurityError(kErrorCodeImportRefused, content->url());
}

void LoaderObject::closeStream() {
    LoaderStream* stream = m_stream;
    if (stream == nullptr)
        return;
    m_lastHttpStatus = stream->provider()->httpStatus();
    m_stream = nullptr;
    stream->detach();
}

void LoaderObject::streamGone(LoaderStream* stream) {
    if (m_stream == stream)
        m_stream = nullptr;
}

// ---- Natives ----------------------------------------------------------------------

void LoaderObject::_close() {
    if (m_stream == nullptr && !m_promiseLoading)
        playerToplevel()->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorStreamNotOpen);
    closeStream();
    m_promiseLoading = false;
}

void LoaderObject::_unload(bool stop, bool gc) {
    m_contentLoaderInfo->reset();
    cancelDecodeJob();
    removeContent(stop, gc);
    m_state = kIdle;
    m_applicationDomain = nullptr;
    ScriptPlayerHandle::release(m_contentHandle);
    m_contentHandle = nullptr;
}

double LoaderObject::_getJPEGLoaderContextdeblockingfilter(Nerith::TaggedValue context) {
    if (runningContentVersion() < 10)
        return 0;
    Nerith::ScriptInstance* object = Nerith::isObjectValue(context) ? Nerith::scriptObjectOf(context) : nullptr;
    if (object == nullptr)
        return 0;
    PlayerToplevel* caller = playerToplevel();
    Nerith::ClassClosure* jpegContext = caller->playerClass(PlayerLibraryAbc::JPEGLoaderContext::kClassId);
    if (!jpegContext->isInstance(object->toValue()))
        return 0;
    double value = 0;
    Nerith::tryCatch(
        core(), Nerith::TryFrame::kCatchAll,
        [&] { value = core()->valueToNumber(caller->getPublicProperty(object->toValue(), core()->internCString("deblockingFilter"))); },
        [&](Nerith::Exception*) { value = 0; });
    return value;
}

}  // namespace PlayerScript
