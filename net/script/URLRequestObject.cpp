#include "net/script/URLRequestObject.h"

#include <cstring>
#include <memory>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "memory/GCBase.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "net/local/SignedLibraryCache.h"
#include "net/script/LoginCredentials.h"
#include "net/script/RequestTexts.h"
#include "net/script/ScriptRequestLoader.h"
#include "net/script/URLRequestDefaultsClass.h"
#include "net/url/RequestHeaderFilter.h"
#include "net/url/UrlResolution.h"
#include "platform/ios/system/SystemTextEncoding.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorInvalidDigest = 2034;
constexpr int32_t kErrorApplicationFeature = 3205;
constexpr int32_t kErrorTypeCoercion = 1034;
constexpr int32_t kErrorHeaderRefused = 2096;
constexpr int32_t kErrorHeadersTooLong = 2145;
// Header texts of this many characters or more are not sent.
constexpr size_t kMaxHeaderText = 8192;

bool isByteArray(PlayerToplevel* toplevel, Nerith::TaggedValue value) {
    if (!Nerith::isObjectValue(value) || Nerith::isNullOrUndefined(value))
        return false;
    Nerith::ClassClosure* byteArrayClass =
        toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
    return Nerith::scriptObjectOf(value)->traits()->subtypeof(byteArrayClass->instanceTraits());
}

// The text as UTF-8 (none: empty).
std::string utf8Of(Nerith::String* text) {
    const Nerith::UTF8Text utf8(text);
    return std::string(utf8.c_str(), size_t(utf8.length()));
}

struct SystemStringFree {
    void operator()(void* block) const { TXgc::systemFree(block); }
};

}  // namespace

URLRequestClass::URLRequestClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<URLRequestObject>) {}

Nerith::ClassClosure* URLRequestClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<URLRequestClass>(classTable);
}

URLRequestObject::URLRequestObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {}

bool URLRequestObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_url.value());
        gc->markTaggedValue(m_data.value());
        gc->markReachable(m_contentType.value());
        gc->markReachable(m_requestHeaders.value());
        gc->markReachable(m_method.value());
        gc->markReachable(m_redirectRecord.value());
        gc->markReachable(m_redirectedUrl.value());
        gc->markReachable(m_userAgent.value());
        gc->markReachable(m_user.value());
        gc->markReachable(m_password.value());
    }
    return more;
}

PlayerToplevel* URLRequestObject::playerToplevel() {
    return PlayerToplevel::of(this);
}

void URLRequestObject::initialize() {
    PlayerToplevel* toplevel = playerToplevel();
    m_method.set(this, core()->internCString("GET"));
    auto* defaults = static_cast<URLRequestDefaultsClass*>(
        toplevel->playerClass(PlayerLibraryAbc::URLRequestDefaults::kClassId));
    m_followRedirects = defaults->followRedirects();
    m_manageCookies = defaults->manageCookies();
    m_authenticate = defaults->authenticate();
    m_useCache = defaults->useCache();
    m_cacheResponse = defaults->cacheResponse();
    m_idleTimeout = defaults->idleTimeout();
    m_userAgent.set(this,
                    defaults->userAgent() != nullptr ? defaults->userAgent() : defaults->defaultUserAgent());
    m_privileged = static_cast<PlayerAvmCore*>(core())->holdsRuntimePermission(toplevel, "httpAll");
}

void URLRequestObject::checkPrivileged() {
    if (!m_privileged)
        playerToplevel()->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError,
                                                  kErrorApplicationFeature);
}

// ---- Method ----------------------------------------------------------------

void URLRequestObject::setMethod(Nerith::String* value) {
    PlayerToplevel* toplevel = playerToplevel();
    toplevel->checkNullParameter(value, "method");
    Nerith::String* interned = core()->internString(value);
    if (!m_privileged) {
        const bool accepted = interned->equalsLatin1("GET") || interned->equalsLatin1("get") ||
                              interned->equalsLatin1("POST") || interned->equalsLatin1("post");
        if (!accepted)
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                              Nerith::kErrorParameterNotAcceptedValue,
                                              {toplevel->errorArg("method")});
    }
    m_method.set(this, interned);
}

bool URLRequestObject::methodIs(const char* upper) const {
    Nerith::String* method = m_method.value();
    if (method == nullptr)
        return false;
    char lower[8] = {};
    for (size_t i = 0; upper[i] != '\0' && i + 1 < sizeof(lower); i++)
        lower[i] = char(upper[i] - 'A' + 'a');
    return method->equalsLatin1(upper) || method->equalsLatin1(lower);
}

std::string URLRequestObject::methodText() const {
    return utf8Of(m_method.value());
}

// ---- Digest ----------------------------------------------------------------

Nerith::String* URLRequestObject::get_digest() {
    if (!m_hasDigest)
        return nullptr;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char text[kDigestBytes * 2];
    for (size_t i = 0; i < kDigestBytes; i++) {
        text[2 * i] = kDigits[m_digest[i] >> 4];
        text[2 * i + 1] = kDigits[m_digest[i] & 15];
    }
    return core()->newStringUTF8(text, int32_t(sizeof(text)));
}

void URLRequestObject::set_digest(Nerith::String* value) {
    playerToplevel()->checkNullParameter(value, "digest");
    std::u16string units(size_t(value->length()), u'\0');
    for (size_t i = 0; i < units.size(); i++)
        units[i] = value->charAt(int32_t(i));
    uint8_t digest[kDigestBytes];
    if (!requesttexts::parseDigest(units.data(), units.size(), digest))
        playerToplevel()->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorInvalidDigest);
    std::memcpy(m_digest, digest, kDigestBytes);
    m_hasDigest = true;
}

// ---- Privileged settings -----------------------------------------------------

bool URLRequestObject::get_followRedirects() {
    checkPrivileged();
    return m_followRedirects;
}

void URLRequestObject::set_followRedirects(bool value) {
    checkPrivileged();
    m_followRedirects = value;
}

bool URLRequestObject::get_manageCookies() {
    checkPrivileged();
    return m_manageCookies;
}

void URLRequestObject::set_manageCookies(bool value) {
    checkPrivileged();
    m_manageCookies = value;
}

bool URLRequestObject::get_useCache() {
    checkPrivileged();
    return m_useCache;
}

void URLRequestObject::set_useCache(bool value) {
    checkPrivileged();
    m_useCache = value;
}

bool URLRequestObject::get_cacheResponse() {
    checkPrivileged();
    return m_cacheResponse;
}

void URLRequestObject::set_cacheResponse(bool value) {
    checkPrivileged();
    m_cacheResponse = value;
}

bool URLRequestObject::get_authenticate() {
    checkPrivileged();
    return m_authenticate;
}

void URLRequestObject::set_authenticate(bool value) {
    checkPrivileged();
    m_authenticate = value;
}

Nerith::String* URLRequestObject::get_userAgent() {
    checkPrivileged();
    return m_userAgent.value();
}

void URLRequestObject::set_userAgent(Nerith::String* value) {
    checkPrivileged();
    m_userAgent.set(
        this, value != nullptr ? value : URLRequestDefaultsClass::buildDefaultUserAgent(playerToplevel()));
}

std::string URLRequestObject::userAgentText() const {
    return utf8Of(m_userAgent.value());
}

double URLRequestObject::get_idleTimeout() {
    checkPrivileged();
    return m_idleTimeout;
}

void URLRequestObject::_SetIdleTimeout(double value) {
    checkPrivileged();
    m_idleTimeout = value;
}

// The host (or, with wholeURL, the folder) of the URL `sourceRequest` was
// redirected to, with this request's path (file).
void URLRequestObject::useRedirectedURL(Nerith::ScriptInstance* sourceRequest, bool wholeURL,
                                        Nerith::TaggedValue pattern, Nerith::String* replace) {
    PlayerToplevel* toplevel = playerToplevel();
    toplevel->checkNullParameter(m_url.value(), "url");
    if (sourceRequest == nullptr) {
        m_redirectedUrl = nullptr;
        return;
    }
    auto* source = static_cast<URLRequestObject*>(sourceRequest);
    Nerith::String* record = source->redirectRecord();
    if (record == nullptr || record->length() == 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorCalledInWrongSequence);
    UrlResolution redirect;
    UrlResolution own;
    const Nerith::UTF8Text recordText(record);
    SecurityContext* context = toplevel->getCurrentSecurityContext();
    if (!redirect.set(recordText.c_str(), &context->getUrlResolution(), 1) || !resolveUrl(own))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorCalledInWrongSequence);
    const std::string r = redirect.url.c_str() != nullptr ? redirect.url.c_str() : "";
    const std::string t = own.url.c_str() != nullptr ? own.url.c_str() : "";
    const std::string result = requesttexts::redirectedUrl(r, t, wholeURL);
    Nerith::String* text = core()->newStringUTF8(result.c_str(), int32_t(result.size()));
    if (!Nerith::isNullOrUndefined(pattern) && replace != nullptr) {
        Nerith::TaggedValue argv[] = {Nerith::stringValue(text), pattern, Nerith::stringValue(replace)};
        const Nerith::TaggedValue method =
            toplevel->getPublicProperty(argv[0], core()->internCString("replace"));
        text = core()->valueToString(toplevel->callValue(method, 2, argv));
    }
    m_redirectedUrl.set(this, text);
}

// ---- What loaders read ---------------------------------------------------------

Nerith::String* URLRequestObject::getUrlWithData() {
    PlayerToplevel* toplevel = playerToplevel();
    Nerith::String* url = m_redirectedUrl.value();
    if (url == nullptr || url->length() == 0)
        url = toplevel->checkNullParameter(m_url.value(), "url");
    const Nerith::TaggedValue data = m_data.value();
    if (Nerith::isNullOrUndefined(data) || !methodIs("GET"))
        return url;
    // The variables start the query, or join the one the URL has.
    const int32_t length = int32_t(url->length());
    if (url->indexOfCharCode(u'?', 0, length) < 0)
        url = core()->concatStrings(url, core()->internCString("?"));
    else if (url->charAt(length - 1) != u'?' && url->charAt(length - 1) != u'&')
        url = core()->concatStrings(url, core()->internCString("&"));
    return core()->concatStrings(url, core()->valueToString(data));
}

bool URLRequestObject::getBody(std::vector<uint8_t>& body, bool* binary) {
    body.clear();
    if (binary != nullptr)
        *binary = false;
    const Nerith::TaggedValue data = m_data.value();
    if (Nerith::isNullOrUndefined(data) || !(m_privileged || methodIs("POST")))
        return false;
    PlayerToplevel* toplevel = playerToplevel();
    if (isByteArray(toplevel, data)) {
        const Nerith::ByteArray& bytes =
            static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(data))->store();
        body.assign(bytes.bytes(), bytes.bytes() + bytes.length());
        if (binary != nullptr)
            *binary = true;
        return true;
    }
    const Nerith::UTF8Text text(core()->valueToString(data));
    if (toplevel->playerCore()->player()->useCodePage()) {
        std::unique_ptr<char, SystemStringFree> converted(utf8ToSystemString(text.c_str(), false));
        if (converted != nullptr) {
            body.assign(converted.get(), converted.get() + std::strlen(converted.get()));
            return true;
        }
    }
    body.assign(text.bytes(), text.bytes() + text.length());
    return true;
}

bool URLRequestObject::resolveUrl(UrlResolution& resolved) {
    const Nerith::UTF8Text url(getUrlWithData());
    SecurityContext* context = playerToplevel()->getCurrentSecurityContext();
    return resolved.set(url.c_str(), &context->getUrlResolution(), 1);
}

bool URLRequestObject::buildHeaderText(std::string& text) {
    text.clear();
    auto* headers = static_cast<Nerith::ArrayObject*>(m_requestHeaders.value());
    if (headers == nullptr)
        return false;
    PlayerToplevel* toplevel = playerToplevel();
    Nerith::AvmCore* core = this->core();
    Nerith::ClassClosure* headerClass = toplevel->playerClass(PlayerLibraryAbc::URLRequestHeader::kClassId);
    std::vector<RequestHeaderPair> pairs;
    for (uint32_t i = 0; i < headers->getLength(); i++) {
        const Nerith::TaggedValue item =
            toplevel->getPublicProperty(headers->toValue(), core->intToString(int32_t(i)));
        const bool isHeader =
            Nerith::isObjectValue(item) && !Nerith::isNullOrUndefined(item) &&
            Nerith::scriptObjectOf(item)->traits()->subtypeof(headerClass->instanceTraits());
        if (!isHeader && !Nerith::isNullOrUndefined(item))
            toplevel->throwPlayerErrorOfClass(
                Nerith::kBuiltinClassTypeError, kErrorTypeCoercion,
                {core->valueToString(item), core->internCString("zarvo.net.URLRequestHeader")});
        RequestHeaderPair pair{
            utf8Of(core->valueToString(toplevel->getPublicProperty(item, core->internCString("name")))),
            utf8Of(core->valueToString(toplevel->getPublicProperty(item, core->internCString("value"))))};
        if (pair.value.empty() && !pair.name.empty())
            pair.value = "\"\"";
        pairs.push_back(std::move(pair));
    }
    const std::string contentType = utf8Of(m_contentType.value());
    // A privileged request asks its shouldFilterHTTPHeader; an error there
    // lets the name through.
    RequestHeaderNameFilter filter;
    if (m_privileged) {
        filter = [&](const std::string& name) {
            if (name.empty())
                return false;
            return Nerith::tryCatch(
                core, Nerith::TryFrame::kCatchAll,
                [&] {
                    Nerith::TaggedValue argv[] = {toValue(),
                                                  Nerith::stringValue(core->newStringUTF8(name.c_str()))};
                    const Nerith::TaggedValue method =
                        toplevel->getPublicProperty(toValue(), core->internCString("shouldFilterHTTPHeader"));
                    return toplevel->callValue(method, 1, argv) != Nerith::kFalseValue;
                },
                [](Nerith::Exception*) { return false; });
        };
    }
    RequestHeaderText built =
        buildHttpHeaderText(m_contentType.value() != nullptr ? &contentType : nullptr, pairs, true, filter);
    if (built.refused)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorHeaderRefused,
                                          {toplevel->errorArg(built.offending.c_str())});
    if (built.text.size() >= kMaxHeaderText)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorHeadersTooLong);
    text = std::move(built.text);
    return true;
}

bool URLRequestObject::getExplicitCredentials(std::string& user, std::string& password) const {
    user = utf8Of(m_user.value());
    if (user.empty())
        return false;
    password = utf8Of(m_password.value());
    return true;
}

bool URLRequestObject::configureLoader(ScriptRequestLoader* loader, int32_t access,
                                       SecurityContext* context) {
    URLStreamProvider::Request request;
    buildHeaderText(request.headerText);
    request.method = methodText();
    request.userAgent = userAgentText();
    getBody(request.body, &request.binaryBody);
    if (!resolveUrl(request.url))
        return false;
    if (m_hasDigest) {
        // A signed library the device keeps is read from there: the load
        // still names the request's own URL.
        loader->setDigest(m_digest);
        SignedLibraryCache* cache = playerToplevel()->playerCore()->player()->signedLibraryCache();
        const char* host = request.url.host.c_str();
        if (cache != nullptr) {
            if (std::optional<std::string> path = cache->lookup(m_digest, host != nullptr ? host : ""))
                loader->setCachedPath(std::move(*path));
        }
    }
    loader->setRequestUrl(request.url.url.c_str() != nullptr ? request.url.url.c_str() : "");
    request.requesterVersion = context != nullptr ? context->swfVersion() : 0;
    request.followRedirects = m_followRedirects;
    request.idleTimeoutMs = m_idleTimeout;
    request.useCache = m_useCache;
    request.synchronous = m_synchronousStart;
    request.deliverAllStatuses = loader->deliversAllStatuses();
    request.sendCookies = m_manageCookies;
    request.useCredentials = m_authenticate;
    LoginCredentials stored;
    if (getExplicitCredentials(stored.user, stored.password) ||
        lookupLoginCredentials(static_cast<PlayerAvmCore*>(core()), playerToplevel(), request.url, stored)) {
        request.authUser = std::move(stored.user);
        request.authPassword = std::move(stored.password);
    }
    std::unique_ptr<UrlStreamSecurity> requester;
    if (access != kNoAccessCheck && context != nullptr)
        requester =
            std::make_unique<UrlStreamSecurity>(core()->gc(), context, UrlStreamSecurity::AccessKind(access));
    loader->setRequest(request, std::move(requester));
    return true;
}

}  // namespace PlayerScript
