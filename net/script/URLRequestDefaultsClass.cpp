#include "net/script/URLRequestDefaultsClass.h"

#include <string>

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

namespace URLRequestDefaultsStatic = PlayerLibraryAbc::URLRequestDefaults::Static;

template <class T>
using Field = Nerith::SlotField<T>;

constexpr Field<bool> kFollowRedirects =
    Nerith::slotField<bool, URLRequestDefaultsClass>(URLRequestDefaultsStatic::kAnchor, URLRequestDefaultsStatic::Offset::_followRedirects);
constexpr Field<bool> kManageCookies =
    Nerith::slotField<bool, URLRequestDefaultsClass>(URLRequestDefaultsStatic::kAnchor, URLRequestDefaultsStatic::Offset::_manageCookies);
constexpr Field<bool> kAuthenticate =
    Nerith::slotField<bool, URLRequestDefaultsClass>(URLRequestDefaultsStatic::kAnchor, URLRequestDefaultsStatic::Offset::_authenticate);
constexpr Field<bool> kUseCache =
    Nerith::slotField<bool, URLRequestDefaultsClass>(URLRequestDefaultsStatic::kAnchor, URLRequestDefaultsStatic::Offset::_useCache);
constexpr Field<bool> kCacheResponse =
    Nerith::slotField<bool, URLRequestDefaultsClass>(URLRequestDefaultsStatic::kAnchor, URLRequestDefaultsStatic::Offset::_cacheResponse);
constexpr Field<Nerith::String*> kUserAgent =
    Nerith::slotField<Nerith::String*, URLRequestDefaultsClass>(URLRequestDefaultsStatic::kAnchor, URLRequestDefaultsStatic::Offset::_userAgent);
constexpr Field<Nerith::TaggedValue> kLoginCredentials =
    Nerith::slotField<Nerith::TaggedValue, URLRequestDefaultsClass>(URLRequestDefaultsStatic::kAnchor,
                                                                    URLRequestDefaultsStatic::Offset::_loginCredentials);
constexpr Field<Nerith::String*> kDefaultUserAgent =
    Nerith::slotField<Nerith::String*, URLRequestDefaultsClass>(URLRequestDefaultsStatic::kAnchor,
                                                                URLRequestDefaultsStatic::Offset::_defaultUserAgent);
constexpr Field<double> kIdleTimeout =
    Nerith::slotField<double, URLRequestDefaultsClass>(URLRequestDefaultsStatic::kAnchor, URLRequestDefaultsStatic::Offset::_idleTimeout);

// Capabilities.languages[0] as text, read by name; "" when the property is
// missing.
std::string firstLanguage(PlayerToplevel* toplevel) {
    Nerith::AvmCore* core = toplevel->core();
    return Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&]() -> std::string {
            Nerith::ClassClosure* capabilities =
                toplevel->playerClass(PlayerLibraryAbc::Capabilities::kClassId);
            const Nerith::TaggedValue languages =
                toplevel->getPublicProperty(capabilities->toValue(), core->internCString("languages"));
            if (Nerith::isNullOrUndefined(languages))
                return "";
            const Nerith::TaggedValue first =
                toplevel->getPublicProperty(languages, core->internCString("0"));
            if (Nerith::isNullOrUndefined(first))
                return "";
            const Nerith::UTF8Text text(core->valueToString(first));
            return std::string(text.c_str(), size_t(text.length()));
        },
        [](Nerith::Exception*) { return std::string(); });
}

}  // namespace

URLRequestDefaultsClass::URLRequestDefaultsClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable) {}

Nerith::ClassClosure* URLRequestDefaultsClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<URLRequestDefaultsClass>(classTable);
}

Nerith::String* URLRequestDefaultsClass::buildDefaultUserAgent(PlayerToplevel* toplevel) {
    const std::string text = "Mozilla/5.0 (iOS; U; " + firstLanguage(toplevel) +
                             ") AppleWebKit/533.19.4 (KHTML, like Gecko) KorvaQOR/4.0";
    return toplevel->core()->newStringUTF8(text.c_str(), int32_t(text.size()));
}

Nerith::TaggedValue URLRequestDefaultsClass::initLoginCredentials() {
    return static_cast<PlayerAvmCore*>(core())->loginCredentials(PlayerToplevel::of(this))->toValue();
}

Nerith::String* URLRequestDefaultsClass::initUA() {
    return buildDefaultUserAgent(PlayerToplevel::of(this));
}

bool URLRequestDefaultsClass::followRedirects() {
    return kFollowRedirects.get(this);
}
void URLRequestDefaultsClass::setFollowRedirects(bool value) {
    kFollowRedirects.set(this, value);
}
bool URLRequestDefaultsClass::manageCookies() {
    return kManageCookies.get(this);
}
void URLRequestDefaultsClass::setManageCookies(bool value) {
    kManageCookies.set(this, value);
}
bool URLRequestDefaultsClass::authenticate() {
    return kAuthenticate.get(this);
}
void URLRequestDefaultsClass::setAuthenticate(bool value) {
    kAuthenticate.set(this, value);
}
bool URLRequestDefaultsClass::useCache() {
    return kUseCache.get(this);
}
void URLRequestDefaultsClass::setUseCache(bool value) {
    kUseCache.set(this, value);
}
bool URLRequestDefaultsClass::cacheResponse() {
    return kCacheResponse.get(this);
}
void URLRequestDefaultsClass::setCacheResponse(bool value) {
    kCacheResponse.set(this, value);
}
double URLRequestDefaultsClass::idleTimeout() {
    return kIdleTimeout.get(this);
}
void URLRequestDefaultsClass::setIdleTimeout(double value) {
    kIdleTimeout.set(this, value);
}
Nerith::String* URLRequestDefaultsClass::userAgent() {
    return kUserAgent.get(this);
}
void URLRequestDefaultsClass::setUserAgent(Nerith::String* value) {
    kUserAgent.set(this, value);
}
Nerith::String* URLRequestDefaultsClass::defaultUserAgent() {
    return kDefaultUserAgent.get(this);
}
Nerith::TaggedValue URLRequestDefaultsClass::loginCredentials() {
    return kLoginCredentials.get(this);
}

}  // namespace PlayerScript
