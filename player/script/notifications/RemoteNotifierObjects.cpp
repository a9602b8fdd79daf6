#include "player/script/notifications/RemoteNotifierObjects.h"

#include <string>
#include <vector>

#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"
#include "vm/values/TaggedValue.h"

namespace PlayerScript {

namespace {

constexpr const char* kStyleNames[] = {"alert", "sound", "badge"};

CorePlayer* playerOf(Nerith::ScriptInstance* object) {
    return static_cast<PlayerAvmCore*>(object->core())->player();
}

bool isStyleName(Nerith::String* name) {
    for (const char* style : kStyleNames) {
        if (name->equalsLatin1(style))
            return true;
    }
    return false;
}

// The strings of a Vector.<String>, null elements left out.
std::vector<std::string> stringsOf(Nerith::ScriptInstance* vector) {
    auto* elements = static_cast<Nerith::ObjectVectorObject*>(vector);
    std::vector<std::string> strings;
    for (uint32_t i = 0; i < elements->getLength(); i++) {
        const Nerith::TaggedValue element = elements->valueAt(i);
        if (Nerith::isStringValue(element))
            strings.emplace_back(Nerith::UTF8Text(Nerith::stringOf(element)).c_str());
    }
    return strings;
}

}  // namespace

// ---- RemoteNotifier ----

RemoteNotifierClass::RemoteNotifierClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<RemoteNotifierObject>) {}

Nerith::ClassClosure* RemoteNotifierClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<RemoteNotifierClass>(classTable);
}

Nerith::ScriptInstance* RemoteNotifierClass::get_supportedNotificationStyles() {
    return playerOf(this)->getSupportedNotificationStyles(toplevel());
}

RemoteNotifierObject::RemoteNotifierObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {}

RemoteNotifierObject::~RemoteNotifierObject() {
    leaveRegistry();
}

RemoteNotifierObject::EventKind RemoteNotifierObject::kindOf(Nerith::String* type) {
    if (type == nullptr)
        return kEventKinds;
    if (type->equalsLatin1("status"))
        return kStatus;
    if (type->equalsLatin1("notification"))
        return kNotification;
    if (type->equalsLatin1("token"))
        return kToken;
    return kEventKinds;
}

void RemoteNotifierObject::listenerAdded(Nerith::String* type) {
    if (m_registry == nullptr) {
        CTGlobals* globals = playerOf(this)->globals();
        if (globals->remoteNotifiers.add(this) != 0)
            m_registry = globals;
    }
    const EventKind kind = kindOf(type);
    if (kind != kEventKinds)
        m_listenerCounts[kind]++;
}

void RemoteNotifierObject::listenerRemoved(Nerith::String* type) {
    if (m_registry == nullptr)
        return;
    const EventKind kind = kindOf(type);
    if (kind != kEventKinds)
        m_listenerCounts[kind]--;
    for (int32_t count : m_listenerCounts) {
        if (count != 0)
            return;
    }
    leaveRegistry();
}

void RemoteNotifierObject::leaveRegistry() {
    if (m_registry == nullptr)
        return;
    m_registry->remoteNotifiers.remove(this);
    m_registry = nullptr;
}

void RemoteNotifierObject::subscribe(Nerith::ScriptInstance* options) {
    Nerith::ScriptInstance* styles =
        options != nullptr ? static_cast<RemoteNotifierSubscribeOptionsObject*>(options)->get_notificationStyles()
                           : nullptr;
    const std::vector<std::string> names = styles != nullptr ? stringsOf(styles) : std::vector<std::string>();
    // No styles at all asks for every style.
    playerOf(this)->registerRemoteNotifications(names.empty() ? nullptr : &names);
}

void RemoteNotifierObject::unsubscribe() {
    playerOf(this)->unregisterRemoteNotifications();
}

// ---- RemoteNotifierSubscribeOptions ----

RemoteNotifierSubscribeOptionsClass::RemoteNotifierSubscribeOptionsClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<RemoteNotifierSubscribeOptionsObject>) {}

Nerith::ClassClosure* RemoteNotifierSubscribeOptionsClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<RemoteNotifierSubscribeOptionsClass>(classTable);
}

bool RemoteNotifierSubscribeOptionsObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_styles.value());
    return more;
}

void RemoteNotifierSubscribeOptionsObject::set_notificationStyles(Nerith::ScriptInstance* value) {
    Nerith::Toplevel* toplevel = this->toplevel();
    Nerith::ScriptInstance* kept = Nerith::VectorClass::newVector(
        toplevel, toplevel->builtinClasses()->getClass(Nerith::kBuiltinClassString), 0);
    if (value != nullptr) {
        auto* given = static_cast<Nerith::ObjectVectorObject*>(value);
        auto* into = static_cast<Nerith::ObjectVectorObject*>(kept);
        for (uint32_t i = 0; i < given->getLength(); i++) {
            const Nerith::TaggedValue element = given->valueAt(i);
            if (Nerith::isStringValue(element) && isStyleName(Nerith::stringOf(element)))
                into->storeElement(into->getLength(), element);
        }
    }
    m_styles = kept;
}

}  // namespace PlayerScript
