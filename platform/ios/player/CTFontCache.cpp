#include "platform/ios/player/CTFontCache.h"

#include <strings.h>
#include <algorithm>

#include <utility>

namespace {

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

CTFontCache::Font CTFontCache::findCachedFont(std::string_view name, float size, int32_t style) {
    for (int i = 0; i < m_count; ++i) {
        Item& item = m_items[i];
        if (item.size == size && item.style == style && sameNameIgnoringCase(item.name, name)) {
            std::rotate(m_items.begin(), m_items.begin() + i, m_items.begin() + i + 1);
            return m_items[0].font;
        }
    }
    return nullptr;
}

void CTFontCache::addCachedFont(Font font, std::string_view name, float size, int32_t style) {
    if (m_count == kCapacity)
        m_items[--m_count] = Item();
    std::rotate(m_items.begin(), m_items.begin() + m_count, m_items.begin() + m_count + 1);
    m_items[0] = Item{std::move(font), std::string(name), size, style, nullptr};
    m_count++;
}

int CTFontCache::indexOf(const void* font, float size, int32_t style) const {
    for (int i = 0; i < m_count; ++i) {
        const Item& item = m_items[i];
        if (item.font.get() == font && item.size == size && item.style == style)
            return i;
    }
    return -1;
}

void* CTFontCache::getCachedFontData(const void* font, float size, int32_t style) const {
    const int index = indexOf(font, size, style);
    return index >= 0 ? m_items[index].data : nullptr;
}

void CTFontCache::setCachedFontData(const void* font, float size, int32_t style, void* data) {
    const int index = indexOf(font, size, style);
    if (index >= 0)
        m_items[index].data = data;
}

void CTFontCache::clear() {
    for (Item& item : m_items)
        item = Item();
    m_count = 0;
}
