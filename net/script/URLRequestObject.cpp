#include "net/script/URLRequestObject.h"

#include <cstring>
#include <memory>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "memory/GCBase.h"
#include "memory/SystemMalloc.h"
#include "net/script/URLRequestDefaultsClass.h"
#include "platform/ios/system/SystemTextEncoding.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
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

int hexDigitValue(char16_t unit) {
    if (unit >= '0' && unit <= '9')
        return unit - '0';
    if (unit >= 'a' && unit <= 'f')
        return unit - 'a' + 10;
    if (unit >= 'A' && unit <= 'F')
        return unit - 'A' + 10;
    return -1;
}

bool isByteArray(PlayerToplevel* toplevel, Nerith::TaggedValue value) {
    if (!Nerith::isObjectValue(value) || Nerith::isNullOrUndefined(value))
        return false;
    Nerith::ClassClosure* byteArrayClass =
        toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
    return Nerith::scriptObjectOf(value)->traits()->subtypeof(byteArrayClass->instanceTraits());
}

struct SystemFree {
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
    const Nerith::UTF8Text text(m_method.value());
    return std::string(text.c_str(), size_t(text.length()));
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
    if (value == nullptr) {
        m_hasDigest = false;
        return;
    }
    uint8_t digest[kDigestBytes];
    bool valid = value->length() == int32_t(kDigestBytes * 2);
    for (size_t i = 0; valid && i < kDigestBytes; i++) {
        const int high = hexDigitValue(value->charAt(int32_t(2 * i)));
        const int low = hexDigitValue(value->charAt(int32_t(2 * i + 1)));
        valid = high >= 0 && low >= 0;
        digest[i] = uint8_t(high * 16 + low);
    }
    if (!valid)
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
    const Nerith::UTF8Text text(m_userAgent.value());
    return std::string(text.c_str(), size_t(text.length()));
}

double URLRequestObject::get_idleTimeout() {
    checkPrivileged();
    return m_idleTimeout;
}

void URLRequestObject::_SetIdleTimeout(double value) {
    checkPrivileged();
    m_idleTimeout = value;
}

void URLRequestObject::useRedirectedURL(Nerith::ScriptInstance*, bool, Nerith::TaggedValue, Nerith::String*) {
    PlayerToplevel* toplevel = playerToplevel();
    toplevel->throwError(Nerith::kErrorNotImplemented, toplevel->errorArg("URLRequest.useRedirectedURL"));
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
    if (url->indexOfCharCode(u'?', 0, url->length()) < 0)
        url = core()->concatStrings(url, core()->internCString("?"));
    return core()->concatStrings(url, core()->valueToString(data));
}

bool URLRequestObject::getBody(std::vector<uint8_t>& body) {
    body.clear();
    const Nerith::TaggedValue data = m_data.value();
    if (Nerith::isNullOrUndefined(data) || !(m_privileged || methodIs("POST")))
        return false;
    PlayerToplevel* toplevel = playerToplevel();
    if (isByteArray(toplevel, data)) {
        const Nerith::ByteArray& bytes =
            static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(data))->store();
        body.assign(bytes.bytes(), bytes.bytes() + bytes.length());
        return true;
    }
    const Nerith::UTF8Text text(core()->valueToString(data));
    if (toplevel->playerCore()->player()->useCodePage()) {
        std::unique_ptr<char, SystemFree> converted(utf8ToSystemString(text.c_str(), false));
        if (converted != nullptr) {
            body.assign(converted.get(), converted.get() + std::strlen(converted.get()));
            return true;
        }
    }
    body.assign(text.bytes(), text.bytes() + text.length());
    return true;
}

}  // namespace PlayerScript
