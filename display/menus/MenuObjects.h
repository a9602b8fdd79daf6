// The engine sides of the menu classes: MenuClass and MenuObject behind
// zarvo.display.NativeMenu, MenuItemClass and MenuItemObject behind
// NativeMenuItem, and the context-menu pairs over them. A menu or item
// links to its platform object (PlatformMenu.h), made on first use, and
// carries the event flows of a menu hierarchy: an item's "select" reaches
// the item, then its menu and each parent menu up to the root, until a
// listener stops it; "preparing" and "displaying" go to a menu and then to
// its items in order. Nothing is dispatched while the player closes; a
// listener's error is reported as uncaught and ends that dispatch (false).
#pragma once

#include <cstddef>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

class PlatformMenu;
class PlatformMenuItem;

namespace PlayerScript {

class MenuItemObject;

class MenuClass final : public Nerith::ClassClosure {
public:
    explicit MenuClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class MenuObject : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The script peer of the platform menu: its own when it has one, else a
    // new NativeMenu made by `maker`'s toplevel and bound to it.
    static MenuObject* peerOf(EventDispatcherObject* maker, PlatformMenu* menu);
    // The platform menu, made on first use.
    PlatformMenu* platformMenu();
    // The peer of the platform menu's item at the index (null past the end).
    MenuItemObject* itemAt(uint32_t index);
    // The menu whose item has this menu as its submenu, or null.
    MenuObject* parentMenu();
    bool selectListened() const { return m_selectListened; }

    // ---- Virtual operations ----
    // A selection on its way up: this menu's listeners, then the parent
    // menu's, unless one stopped it. Whether the default was prevented.
    virtual bool dispatchMenuEvent(EventObject* event);
    virtual bool dispatchPreparing();
    virtual bool dispatchDisplaying();
    // A new event of the type to this menu, then to each item in order
    // unless the menu's listeners stopped it; whether the menu's default
    // was prevented.
    virtual bool dispatchToMenuAndItems(Nerith::String* type);
    // Once a "select" listener came or went, this menu and every submenu
    // below it keep the mark. The menu is marked before its submenus are
    // visited, so a menu reachable from its own items is visited once.
    bool markSelectListened(Nerith::String* type);
    void listenerAdded(Nerith::String* type) override;
    void listenerRemoved(Nerith::String* type) override;

private:
    TXgc::GCMember<PlatformMenu> m_platformMenu;
    bool m_selectListened = false;
};

class MenuItemClass final : public Nerith::ClassClosure {
public:
    explicit MenuItemClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class MenuItemObject : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The script peer of the platform item: its own, else a new
    // NativeMenuItem (null label, no separator) bound to it.
    static MenuItemObject* peerOf(EventDispatcherObject* maker, PlatformMenuItem* item);
    // The platform item, made on first use with the separator flag.
    PlatformMenuItem* platformItem();
    // The peers of the item's own menu and of its submenu (kept).
    MenuObject* menu();
    MenuObject* submenu();
    Nerith::String* label() const { return m_label; }
    bool isSeparator() const { return m_separator; }

    // ---- Virtual operations ----
    // The platform reports the item chosen: "select" to the item's path,
    // then to its menu's dispatchMenuEvent unless a listener stopped it.
    virtual bool dispatchSelect();
    // A plain event of the type on the item; whether its default was
    // prevented.
    virtual bool dispatchItemEvent(Nerith::String* type);

    // ---- Natives ----
    void _init(Nerith::String* label, bool isSeparator);
    Nerith::String* _getLabel() { return m_label; }

private:
    TXgc::GCMember<PlatformMenuItem> m_platformItem;
    TXgc::RCMember<Nerith::String> m_label;
    TXgc::RCMember<Nerith::ScriptInstance> m_submenu;
    bool m_separator = false;
};

class ContextMenuClass final : public Nerith::ClassClosure {
public:
    explicit ContextMenuClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class ContextMenuObject final : public MenuObject {
public:
    using MenuObject::MenuObject;
};

class ContextMenuItemClass final : public Nerith::ClassClosure {
public:
    explicit ContextMenuItemClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class ContextMenuItemObject final : public MenuItemObject {
public:
    using MenuItemObject::MenuItemObject;
};

}  // namespace PlayerScript
