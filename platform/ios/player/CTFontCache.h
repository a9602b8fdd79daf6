// CTFontCache: the player's few most recently used system fonts, for
// device-font text. Fonts are held (counted) by the cache while listed; a
// font is looked up by name (ASCII case ignored), point size and style, and
// its attached data by the font object itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CTFontCache {
public:
    static constexpr int kCapacity = 4;
    using Font = std::shared_ptr<const void>;

    // The font asked for before under that name, size and style, now the
    // most recently used; null when none is listed.
    Font findCachedFont(std::string_view name, float size, int32_t style);
    // Lists the font first, dropping the least recently used when full.
    void addCachedFont(Font font, std::string_view name, float size, int32_t style);
    // The data attached to exactly that font object with that size and
    // style; null without one.
    void* getCachedFontData(const void* font, float size, int32_t style) const;
    void setCachedFontData(const void* font, float size, int32_t style, void* data);
    // Lets every font go.
    void clear();
    int count() const { return m_count; }

private:
    struct Item {
        Font font;
        std::string name;
        float size = 0;
        int32_t style = 0;
        void* data = nullptr;
    };
    // The entry of exactly that font object, size and style, or -1.
    int indexOf(const void* font, float size, int32_t style) const;

    std::array<Item, kCapacity> m_items;
    int m_count = 0;
};
