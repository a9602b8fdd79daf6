#include "display/menus/PlatformMenu.h"

#include "memory/GCBase.h"

namespace {

constexpr int kPlatformMenuFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize;

}  // namespace

PlatformMenu* PlatformMenu::create(TXgc::GC* gc) {
    return new (gc, kPlatformMenuFlags) PlatformMenu();
}

PlatformMenuItem* PlatformMenu::itemAt(uint32_t index) const {
    PlatformMenuItem* item = m_firstItem;
    for (; item != nullptr && index > 0; index--)
        item = item->m_next;
    return item;
}

void PlatformMenu::addItem(PlatformMenuItem* item) {
    if (m_lastItem.get() != nullptr)
        m_lastItem->m_next = item;
    else
        m_firstItem = item;
    m_lastItem = item;
    m_itemCount++;
    item->m_owner = this;
}

PlatformMenuItem* PlatformMenuItem::create(TXgc::GC* gc, bool separator) {
    return new (gc, kPlatformMenuFlags) PlatformMenuItem(separator);
}

void PlatformMenuItem::setSubmenu(PlatformMenu* submenu) {
    m_submenu = submenu;
    if (submenu != nullptr)
        submenu->m_parentItem = this;
}
