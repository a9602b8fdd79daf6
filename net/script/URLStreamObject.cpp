#include "net/script/URLStreamObject.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "PlayerLibraryConstants.h"
#include "net/DomainPolicy.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "net/script/URLRequestObject.h"
#include "net/script/URLStreamDataLoader.h"
#include "net/script/URLStreamReader.h"
#include "net/url/HttpHeaders.h"
#include "net/url/UrlResolution.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/io/StreamNativesImpl.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/DataStreamNatives.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorURLStreamError = 2032;
constexpr int32_t kErrorCannotLoadData = 2048;

enum class Verdict { kAllowed, kRefused, kNeedsPolicyFile };

bool isLocalKind(UrlKind kind) {
    return kind == kUrlLocalFile || kind == kUrlApp || kind == kUrlAppStorage;
}

bool sameHost(const UrlResolution& a, const UrlResolution& b) {
    const char* first = a.host.c_str();
    const char* second = b.host.c_str();
    return first != nullptr && second != nullptr && strcasecmp(first, second) == 0;
}

// The requester's rights on the URL. Its domain's policy answers first;
// application and runtime code reach everything, local sandboxes local
// files (and local-trusted content the network too), remote content its
// own host. Data of another host needs that host's policy file.
Verdict streamAccess(SecurityContext* requester, const UrlResolution& url) {
    SandboxDomain* domain = requester->getSandboxDomain();
    const DomainPolicy* policy = domain != nullptr ? domain->policy() : nullptr;
    if (policy != nullptr && policy->urlRequestVerdict(url, requester) == 1)
        return Verdict::kAllowed;
    const SecurityContext::SandboxType type = requester->getSandboxType();
    // The application's and the runtime's own code reach every URL, as
    // their domains' policies say.
    if (type == SecurityContext::kApplication || type == SecurityContext::kRuntime)
        return Verdict::kAllowed;
    if (isLocalKind(url.kind))
        return type == SecurityContext::kLocalWithFile || type == SecurityContext::kLocalTrusted
                   ? Verdict::kAllowed
                   : Verdict::kRefused;
    switch (type) {
        case SecurityContext::kLocalWithFile:
            return Verdict::kRefused;
        case SecurityContext::kLocalTrusted:
            return Verdict::kAllowed;
        case SecurityContext::kRemote:
            if (sameHost(requester->getUrlResolution(), url))
                return Verdict::kAllowed;
            return Verdict::kNeedsPolicyFile;
        default:
            return Verdict::kNeedsPolicyFile;
    }
}

std::string withoutQuery(const std::string& url) {
    return url.substr(0, url.find('?'));
}

}  // namespace

template class StreamInputNatives<URLStreamObject, kURLStreamReadRules>;

URLStreamClass::URLStreamClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<URLStreamObject>) {}

Nerith::ClassClosure* URLStreamClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<URLStreamClass>(classTable);
}

URLStreamObject::URLStreamObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {}

URLStreamObject::~URLStreamObject() {
    if (m_loader != nullptr)
        m_loader->detach();
    m_loader = nullptr;
}

bool URLStreamObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_request.value());
    return more;
}

URLStreamReader& URLStreamObject::readable() {
    if (m_reader == nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorStreamNotOpen);
    return *m_reader;
}

bool URLStreamObject::isLive() {
    auto* core = static_cast<PlayerAvmCore*>(this->core());
    return !core->isDestroyed() && !core->player()->isClosing();
}

// ---- Loading -----------------------------------------------------------------

void URLStreamObject::load(Nerith::ScriptInstance* requestObject) {
    closeStream();
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    auto* request = static_cast<URLRequestObject*>(toplevel->checkNullParameter(requestObject, "request"));
    SecurityContext* context = toplevel->getCurrentSecurityContext();
    UrlResolution url;
    const bool resolved = request->resolveUrl(url);
    URLStreamDataLoader::Access access = URLStreamDataLoader::Access::kAllowed;
    if (resolved) {
        switch (streamAccess(context, url)) {
            case Verdict::kAllowed:
                break;
            case Verdict::kRefused:
                access = URLStreamDataLoader::Access::kRefused;
                break;
            case Verdict::kNeedsPolicyFile:
                access = URLStreamDataLoader::Access::kNeedsPolicyFile;
                break;
        }
    }
    m_bytesLoaded = 0;
    m_bytesTotal = 0;
    m_completed = false;
    CorePlayer* player = static_cast<PlayerAvmCore*>(core())->player();
    auto* loader = new URLStreamDataLoader(player, this, context, access);
    loader->setDeliverAllStatuses(willTrigger(core()->internCString("httpResponseStatus")));
    Nerith::tryCatch(
        core(), Nerith::TryFrame::kCatchAll,
        [&] {
            if (!request->configureLoader(loader, UrlStreamSecurity::kCheckedLoad, context) || !resolved)
                loader->setRequestUrl("");
        },
        [&](Nerith::Exception* error) {
            loader->detach();
            core()->throwException(error);
        });
    m_loader = loader;
    m_request = request;
    m_reader = std::make_unique<URLStreamReader>(toplevel);
    m_reader->setEndian(m_endian);
    m_reader->setObjectEncoding(m_objectEncoding);
    player->queueUrlStreamStart(loader);
}

void URLStreamObject::close() {
    readable();
    closeStream();
}

void URLStreamObject::closeStream() {
    if (m_loader != nullptr) {
        URLStreamDataLoader* loader = m_loader;
        m_loader = nullptr;
        loader->detach();
    }
    m_reader.reset();
    m_request = nullptr;
}

void URLStreamObject::loaderGone(URLStreamDataLoader* loader) {
    if (m_loader == loader)
        m_loader = nullptr;
}

// ---- What the loader reports ---------------------------------------------------

void URLStreamObject::dispatchOpen() {
    if (isLive())
        dispatchSimpleEvent(this, core()->internCString("open"), false, false);
}

void URLStreamObject::dispatchProgress() {
    dispatchProgressEvent(this, core()->internCString("progress"), false, false, m_bytesLoaded, m_bytesTotal);
}

void URLStreamObject::setBytesTotal(int64_t length) {
    m_bytesTotal = length < 0 ? 0 : length > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(length);
    if (m_bytesLoaded != 0 && isLive())
        dispatchProgress();
}

void URLStreamObject::receive(const uint8_t* bytes, int32_t length) {
    if (!isLive() || length <= 0 || m_reader == nullptr)
        return;
    m_reader->append(bytes, size_t(length));
    m_bytesLoaded += uint32_t(length);
    if (!m_reader->isHeld())
        dispatchProgress();
}

void URLStreamObject::dispatchStatus() {
    if (m_loader == nullptr)
        return;
    const URLStreamProvider& provider = *m_loader->provider();
    Nerith::AvmCore* core = this->core();
    const bool redirected = withoutQuery(m_loader->requestUrl()) != withoutQuery(provider.responseUrl());
    // Only a redirect leaves the request something to reuse.
    if (m_request != nullptr && redirected)
        m_request->setRedirectRecord(core->newStringUTF8(provider.responseUrl().c_str()));
    dispatchEventOfClass(this, PlayerLibraryAbc::HTTPStatusEvent::kClassId, core->internCString("httpStatus"),
                         false, false,
                         {core->intToValue(provider.httpStatus()), Nerith::booleanValue(redirected)});
}

void URLStreamObject::dispatchResponseStatus() {
    if (m_loader == nullptr || m_request == nullptr || !m_request->isPrivileged())
        return;
    const URLStreamProvider& provider = *m_loader->provider();
    if (provider.httpStatus() <= 0)
        return;
    Nerith::AvmCore* core = this->core();
    const bool redirected = withoutQuery(m_loader->requestUrl()) != withoutQuery(provider.responseUrl());
    const HttpHeaders* headers = provider.responseHeaders();
    const char* headerText = headers != nullptr && headers->text() != nullptr ? headers->text() : "";
    dispatchHttpResponseStatus(this, uint32_t(provider.httpStatus()), redirected,
                               core->newStringUTF8(provider.responseUrl().c_str()),
                               core->newStringUTF8(headerText));
}

void URLStreamObject::finish() {
    if (!isLive())
        return;
    m_completed = true;
    if (m_reader == nullptr || m_reader->isHeld())
        return;
    dispatchStatus();
    dispatchSimpleEvent(this, core()->internCString("complete"), false, false);
}

void URLStreamObject::fail() {
    if (!isLive())
        return;
    dispatchStatus();
    Nerith::String* url = nullptr;
    if (m_loader != nullptr)
        url = core()->newStringUTF8(m_loader->requestUrl().c_str());
    dispatchIOErrorEvent(this, core()->internCString("ioError"), false, false, kErrorURLStreamError, url);
}

void URLStreamObject::refuse() {
    if (!isLive() || m_loader == nullptr)
        return;
    Nerith::AvmCore* core = this->core();
    SecurityContext* requester = m_loader->securityContext();
    Nerith::String* requesterUrl = core->newStringUTF8(requester != nullptr ? requester->getUrl() : "");
    Nerith::String* target = core->newStringUTF8(withoutQuery(m_loader->requestUrl()).c_str());
    URLStreamDataLoader* loader = m_loader;
    m_loader = nullptr;
    loader->detach();
    dispatchSecurityErrorEvent(this, kErrorCannotLoadData, requesterUrl, target);
}

// ---- Reads ------------------------------------------------------------------------

uint32_t URLStreamObject::get_bytesAvailable() {
    return readable().available();
}

Nerith::TaggedValue URLStreamObject::readObject() {
    return readable().readObject();
}

void URLStreamObject::set_objectEncoding(uint32_t version) {
    m_objectEncoding = Nerith::checkedObjectEncoding(toplevel(), version);
    if (m_reader != nullptr)
        m_reader->setObjectEncoding(version);
}

Nerith::String* URLStreamObject::get_endian() {
    return Nerith::endianName(core(), m_endian);
}

void URLStreamObject::set_endian(Nerith::String* type) {
    m_endian = Nerith::endianOfName(toplevel(), type);
    if (m_reader != nullptr)
        m_reader->setEndian(m_endian);
}

}  // namespace PlayerScript
