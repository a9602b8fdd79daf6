#include "player/script/system/SecurityClass.h"

#include <cstring>
#include <string>

#include "content/ScriptPlayer.h"
#include "net/PolicyFileManager.h"
#include "net/SecurityContext.h"
#include "net/url/UrlResolution.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/system/SandboxBridge.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "vm/core/AvmCore.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorExactSettingsUsed = 2054;
constexpr int32_t kErrorAvm1LoadingSetDenied = 2110;

CorePlayer* playerOf(SecurityClass* cls) {
    return static_cast<PlayerAvmCore*>(cls->core())->player();
}

bool isHttps(const char* url) {
    return std::strncmp(url, "https:", 6) == 0;
}

// The toplevel of an object argument; null for any other value.
Nerith::Toplevel* toplevelOfValue(Nerith::TaggedValue value) {
    if (!Nerith::isObjectValue(value) || Nerith::isNull(value))
        return nullptr;
    return Nerith::scriptObjectOf(value)->toplevel();
}

}  // namespace

SecurityClass::SecurityClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, ClassClosure::throwNotInstantiable) {}

Nerith::ClassClosure* SecurityClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SecurityClass>(classTable);
}

Nerith::String* SecurityClass::get_sandboxType() {
    SecurityContext* caller = static_cast<PlayerToplevel*>(toplevel())->getCurrentSecurityContext();
    return core()->internCString(caller->getSandboxTypeName());
}

Nerith::String* SecurityClass::get_pageDomain() {
    SecurityContext* caller = PlayerToplevel::of(this)->getCurrentSecurityContext();
    CorePlayer* player = playerOf(this);
    CurrentSecurityContextScope entered(player, caller);
    int32_t status = 0;
    SecurityContext* page = nullptr;
    player->getHostSecurityContext(&status, &page, false);
    if (status != 0 || page == nullptr || isHttps(page->getUrl()) != isHttps(caller->getUrl()))
        return nullptr;
    UrlResolution domain;
    if (!page->getUrlResolution().getSchemeAndHost(domain))
        return nullptr;
    return core()->newStringUTF8(domain.url.text());
}

bool SecurityClass::get_exactSettings() {
    return PlayerToplevel::of(this)->getCurrentSecurityContext()->getExactSettings();
}

void SecurityClass::set_exactSettings(bool value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    if (caller->isExactSettingsLocked())
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorExactSettingsUsed);
    caller->setExactSettings(value);
}

bool SecurityClass::get_disableAVM1Loading() {
    CorePlayer* player = playerOf(this);
    const int32_t configured = player->globals()->admin.disableAVM1Loading;
    return configured != -1 ? configured == 1 : player->disableAVM1Loading();
}

void SecurityClass::set_disableAVM1Loading(bool value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    CorePlayer* player = playerOf(this);
    SecurityContext* root = player->rootPlayer() != nullptr ? player->rootPlayer()->securityContext() : nullptr;
    if (root == nullptr || !caller->canAccessContent(root) || !root->isAS3())
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorAvm1LoadingSetDenied);
    player->setDisableAVM1Loading(value);
}

void SecurityClass::allowDomain(Nerith::TaggedValue* domains, uint32_t count) {
    allowDomains(domains, count, false);
}

void SecurityClass::allowInsecureDomain(Nerith::TaggedValue* domains, uint32_t count) {
    allowDomains(domains, count, true);
}

// The texts are converted first, all of them, so that a conversion that
// raises lets in none.
void SecurityClass::allowDomains(Nerith::TaggedValue* domains, uint32_t count, bool insecure) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    if (caller->getSandboxType() == SecurityContext::kApplication)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorApplicationSandboxRefused);
    CurrentSecurityContextScope entered(playerOf(this), caller);
    toplevel->checkArgumentCount(int32_t(count), 1);
    Nerith::ArrayObject* texts = Nerith::ArrayClass::ofToplevel(toplevel)->newArray(count);
    for (uint32_t i = 0; i < count; i++) {
        const Nerith::TaggedValue text = Nerith::stringValue(core()->valueToString(domains[i]));
        texts->push(&text, 1);
    }
    for (uint32_t i = 0; i < count; i++) {
        const Nerith::UTF8Text domain(Nerith::stringOf(texts->getIndexedProperty(i)));
        if (std::strcmp(domain.c_str(), "*") == 0) {
            caller->addAllowAll(insecure);
            continue;
        }
        std::string url(domain.c_str(), size_t(domain.length()));
        if (!hasUrlScheme(url.c_str()))
            url = "http://" + url;
        UrlResolution resolved;
        if (resolved.set(url.c_str()))
            caller->addAllowedDomain(resolved, insecure);
    }
}

void SecurityClass::loadPolicyFile(Nerith::String* url) {
    auto* toplevel = static_cast<PlayerToplevel*>(this->toplevel());
    toplevel->checkNullParameter(url, "url");
    const Nerith::UTF8Text utf8(url);
    std::string text(utf8.c_str(), size_t(utf8.length()));
    if (text.empty())
        return;
    if (!hasUrlScheme(text.c_str()))
        text = "http://" + text;
    static_cast<PlayerAvmCore*>(core())->player()->policyFiles().loadPolicyFile(
        text.c_str(), toplevel->getCurrentSecurityContext());
}

void SecurityClass::showSettings(Nerith::String*) {}

Nerith::ScriptInstance* SecurityClass::duplicateSandboxBridgeInputArguments(Nerith::TaggedValue toplevel,
                                                                            Nerith::ScriptInstance* args) {
    Nerith::Toplevel* destination = toplevelOfValue(toplevel);
    Nerith::ArrayObject* values = args != nullptr ? args->asArrayObject() : nullptr;
    if (destination == nullptr || values == nullptr || values->getLength() >= kMaxBridgeArguments)
        return nullptr;
    return SandboxBridge::duplicate(this->toplevel(), destination, values);
}

Nerith::TaggedValue SecurityClass::duplicateSandboxBridgeOutputArgument(Nerith::TaggedValue toplevel,
                                                                        Nerith::TaggedValue value) {
    Nerith::Toplevel* source = toplevelOfValue(toplevel);
    if (source == nullptr)
        return Nerith::kNullObjectValue;
    return SandboxBridge::duplicateValue(source, this->toplevel(), value);
}

}  // namespace PlayerScript
