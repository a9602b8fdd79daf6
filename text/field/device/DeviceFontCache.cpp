#include "text/field/device/DeviceFontCache.h"

#include <algorithm>

#include "text/field/device/DeviceFont.h"

void DeviceFontCache::moveToFront(int index) {
    std::rotate(m_entries.begin(), m_entries.begin() + index, m_entries.begin() + index + 1);
}

std::shared_ptr<DeviceFont> DeviceFontCache::font(std::string_view name, float size, int32_t styleKey) {
    for (int i = 0; i < m_count; i++) {
        const Entry& entry = m_entries[size_t(i)];
        if (entry.name == name && entry.size == size && entry.styleKey == styleKey) {
            moveToFront(i);
            return m_entries[0].font;
        }
    }
    std::shared_ptr<DeviceFont> made = DeviceFont::open(name, styleKey);
    if (made == nullptr)
        return nullptr;
    // The last entry, replaced when the cache is full, comes to the front.
    const int slot = std::min(m_count, kCapacity - 1);
    m_count = std::min(m_count + 1, kCapacity);
    moveToFront(slot);
    m_entries[0] = Entry{made, std::string(name), size, styleKey};
    return made;
}
