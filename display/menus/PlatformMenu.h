// The platform's menus behind NativeMenu and NativeMenuItem. This platform
// shows no menu and reports no selection: its menus are stand-ins that only
// hold what is put in them (tests build hierarchies with items and
// submenus, and report a selection by calling the item's peer). Each keeps
// its script peer, made on first use and kept as long as the platform
// object (MenuObject::peerOf, MenuItemObject::peerOf).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"

namespace Nerith {
class ScriptInstance;
}

namespace TXgc {
class GC;
}

class PlatformMenuItem;

class PlatformMenu : public TXgc::GCObject {
public:
    static PlatformMenu* create(TXgc::GC* gc);

    Nerith::ScriptInstance* peer() const { return m_peer; }
    void setPeer(Nerith::ScriptInstance* peer) { m_peer.set(this, peer); }
    // The item whose submenu this is, or null for a root menu.
    PlatformMenuItem* parentItem() const { return m_parentItem; }
    uint32_t itemCount() const { return m_itemCount; }
    // Null past the last item.
    PlatformMenuItem* itemAt(uint32_t index) const;
    // Appends the item, which belongs to this menu from now on.
    void addItem(PlatformMenuItem* item);

private:
    friend class PlatformMenuItem;
    PlatformMenu() = default;

    TXgc::RCMember<Nerith::ScriptInstance> m_peer;
    TXgc::GCMember<PlatformMenuItem> m_parentItem;
    TXgc::GCMember<PlatformMenuItem> m_firstItem;
    TXgc::GCMember<PlatformMenuItem> m_lastItem;
    uint32_t m_itemCount = 0;
};

class PlatformMenuItem : public TXgc::GCObject {
public:
    // The separator flag is fixed when the item is made.
    static PlatformMenuItem* create(TXgc::GC* gc, bool separator);

    Nerith::ScriptInstance* peer() const { return m_peer; }
    void setPeer(Nerith::ScriptInstance* peer) { m_peer.set(this, peer); }
    bool isSeparator() const { return m_separator; }
    PlatformMenu* owner() const { return m_owner; }
    PlatformMenu* submenu() const { return m_submenu; }
    // The submenu's parent item becomes this item.
    void setSubmenu(PlatformMenu* submenu);
    const std::string& label() const { return m_label; }
    void setLabel(std::string label) { m_label = std::move(label); }

private:
    friend class PlatformMenu;
    explicit PlatformMenuItem(bool separator) : m_separator(separator) {}

    TXgc::RCMember<Nerith::ScriptInstance> m_peer;
    TXgc::GCMember<PlatformMenu> m_owner;
    TXgc::GCMember<PlatformMenu> m_submenu;
    TXgc::GCMember<PlatformMenuItem> m_next;
    std::string m_label;
    bool m_separator;
};
