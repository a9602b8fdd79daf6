#include "display/menus/MenuObjects.h"

#include "PlayerLibraryConstants.h"
#include "display/menus/PlatformMenu.h"
#include "memory/GCBase.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/DispatchErrors.h"
#include "player/script/events/DispatchValues.h"
#include "player/script/events/EventObject.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;
using Nerith::String;
using Nerith::TaggedValue;

// new C(args...) of the player class, made by `maker`'s toplevel.
Nerith::ScriptInstance* constructMenuClass(EventDispatcherObject* maker, uint32_t classId,
                                           std::initializer_list<TaggedValue> args) {
    Nerith::ClassClosure* cls = PlayerToplevel::of(maker)->playerClass(classId);
    TaggedValue argv[3] = {cls->toValue()};
    uint32_t argc = 0;
    for (TaggedValue value : args)
        argv[++argc] = value;
    return Nerith::scriptObjectOf(cls->construct(argc, argv));
}

// new Event(type, false, false).
EventObject* newMenuEvent(EventDispatcherObject* maker, String* type) {
    return static_cast<EventObject*>(
        constructMenuClass(maker, Abc::Event::kClassId, {valueOf(type), Nerith::kFalseValue}));
}

String* menuEventType(EventDispatcherObject* object, const char* type) {
    return object->playerCore()->internCString(type);
}

}  // namespace

// ---- Menus ----

MenuClass::MenuClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<MenuObject>) {}

Nerith::ClassClosure* MenuClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<MenuClass>(classTable);
}

bool MenuObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_platformMenu.get());
    return more;
}

MenuObject* MenuObject::peerOf(EventDispatcherObject* maker, PlatformMenu* menu) {
    if (menu == nullptr)
        return nullptr;
    if (menu->peer() != nullptr)
        return static_cast<MenuObject*>(menu->peer());
    auto* peer = static_cast<MenuObject*>(constructMenuClass(maker, Abc::NativeMenu::kClassId, {}));
    peer->m_platformMenu = menu;
    menu->setPeer(peer);
    return peer;
}

PlatformMenu* MenuObject::platformMenu() {
    if (m_platformMenu.get() == nullptr) {
        m_platformMenu = PlatformMenu::create(TXgc::GCBase::gcOf(this));
        m_platformMenu->setPeer(this);
    }
    return m_platformMenu;
}

MenuItemObject* MenuObject::itemAt(uint32_t index) {
    return MenuItemObject::peerOf(this, platformMenu()->itemAt(index));
}

MenuObject* MenuObject::parentMenu() {
    PlatformMenuItem* parentItem = platformMenu()->parentItem();
    return parentItem != nullptr ? peerOf(this, parentItem->owner()) : nullptr;
}

bool MenuObject::dispatchMenuEvent(EventObject* event) {
    if (!canDispatch() || event == nullptr)
        return false;
    bool prevented = false;
    PropagationPath path(TXgc::GCBase::gcOf(this), 0);
    if (hasListenersOnPath(event->type(), false, path)) {
        // The event keeps the item that was chosen as its target; the menus
        // it passes hear it as it bubbles up.
        if (event->target() == nullptr)
            event->setTarget(effectiveTarget());
        prevented = reportingErrors(this, [&] {
            event->setPhase(EventObject::kBubblingPhase);
            event->setCurrentTarget(effectiveTarget());
            invokeListeners(event, false);
            return event->defaultPrevented();
        });
    }
    if (event->isStopped())
        return prevented;
    if (MenuObject* parent = parentMenu())
        return parent->dispatchMenuEvent(event);
    return prevented;
}

bool MenuObject::dispatchPreparing() {
    return dispatchToMenuAndItems(menuEventType(this, "preparing"));
}

bool MenuObject::dispatchDisplaying() {
    return dispatchToMenuAndItems(menuEventType(this, "displaying"));
}

bool MenuObject::dispatchToMenuAndItems(String* type) {
    if (!canDispatch())
        return false;
    EventObject* event = nullptr;
    bool prevented = false;
    PropagationPath path(TXgc::GCBase::gcOf(this), 0);
    if (hasListenersOnPath(type, false, path)) {
        prevented = reportingErrors(this, [&] {
            event = newMenuEvent(this, type);
            return dispatchOnPath(event, path);
        });
    }
    const uint32_t count = platformMenu()->itemCount();
    for (uint32_t index = 0; index < count; index++) {
        if (event != nullptr && event->isStopped())
            break;
        if (MenuItemObject* item = itemAt(index))
            item->dispatchItemEvent(type);
    }
    return prevented;
}

bool MenuObject::markSelectListened(String* type) {
    if (m_selectListened)
        return true;
    if (type == nullptr || !type->equalsLatin1("select"))
        return false;
    m_selectListened = true;
    PlatformMenu* menu = platformMenu();
    for (uint32_t index = 0; index < menu->itemCount(); index++) {
        PlatformMenuItem* item = menu->itemAt(index);
        if (MenuObject* submenu = peerOf(this, item->submenu()))
            submenu->markSelectListened(type);
    }
    return true;
}

void MenuObject::listenerAdded(String* type) {
    EventDispatcherObject::listenerAdded(type);
    markSelectListened(type);
}

void MenuObject::listenerRemoved(String* type) {
    EventDispatcherObject::listenerRemoved(type);
    markSelectListened(type);
}

// ---- Items ----

MenuItemClass::MenuItemClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<MenuItemObject>) {}

Nerith::ClassClosure* MenuItemClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<MenuItemClass>(classTable);
}

bool MenuItemObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_platformItem.get());
        gc->markReachable(m_label.value());
        gc->markReachable(m_submenu.value());
    }
    return more;
}

MenuItemObject* MenuItemObject::peerOf(EventDispatcherObject* maker, PlatformMenuItem* item) {
    if (item == nullptr)
        return nullptr;
    if (item->peer() != nullptr)
        return static_cast<MenuItemObject*>(item->peer());
    auto* peer = static_cast<MenuItemObject*>(constructMenuClass(
        maker, Abc::NativeMenuItem::kClassId, {Nerith::kNullObjectValue, Nerith::kFalseValue}));
    peer->m_platformItem = item;
    peer->m_separator = item->isSeparator();
    item->setPeer(peer);
    return peer;
}

PlatformMenuItem* MenuItemObject::platformItem() {
    if (m_platformItem.get() == nullptr) {
        m_platformItem = PlatformMenuItem::create(TXgc::GCBase::gcOf(this), m_separator);
        m_platformItem->setPeer(this);
    }
    return m_platformItem;
}

MenuObject* MenuItemObject::menu() {
    return MenuObject::peerOf(this, platformItem()->owner());
}

MenuObject* MenuItemObject::submenu() {
    MenuObject* peer = MenuObject::peerOf(this, platformItem()->submenu());
    m_submenu.set(this, peer);
    return peer;
}

bool MenuItemObject::dispatchSelect() {
    if (!canDispatch())
        return false;
    String* type = menuEventType(this, "select");
    EventObject* event = nullptr;
    bool prevented = false;
    PropagationPath path(TXgc::GCBase::gcOf(this), 0);
    const bool made = reportingErrors(this, [&] {
        event = newMenuEvent(this, type);
        return true;
    });
    if (!made)
        return false;
    if (hasListenersOnPath(type, false, path))
        prevented = reportingErrors(this, [&] { return dispatchOnPath(event, path); });
    else
        event->setTarget(effectiveTarget());
    if (event->isStopped())
        return prevented;
    if (MenuObject* owner = menu())
        return owner->dispatchMenuEvent(event) || prevented;
    return prevented;
}

bool MenuItemObject::dispatchItemEvent(String* type) {
    if (!canDispatch())
        return false;
    PropagationPath path(TXgc::GCBase::gcOf(this), 0);
    if (!hasListenersOnPath(type, false, path))
        return false;
    return reportingErrors(this, [&] { return dispatchOnPath(newMenuEvent(this, type), path); });
}

void MenuItemObject::_init(String* label, bool isSeparator) {
    m_label.set(this, label);
    m_separator = isSeparator;
}

// ---- Context menus ----

ContextMenuClass::ContextMenuClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<ContextMenuObject>) {}

Nerith::ClassClosure* ContextMenuClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<ContextMenuClass>(classTable);
}

ContextMenuItemClass::ContextMenuItemClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<ContextMenuItemObject>) {}

Nerith::ClassClosure* ContextMenuItemClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<ContextMenuItemClass>(classTable);
}

}  // namespace PlayerScript
