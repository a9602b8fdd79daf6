// DeviceFontCache: a player's four most recently used device fonts, by
// family name, pixel size and style key, so that fields of the same look
// share one opened face.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class DeviceFont;

class DeviceFontCache {
public:
    static constexpr int kCapacity = 4;

    // The cached font of that name (compared exactly), size and style, now
    // first; else the font DeviceFont::open makes, added first (dropping
    // the last of a full cache). None when no font can be made.
    std::shared_ptr<DeviceFont> font(std::string_view name, float size, int32_t styleKey);
    int count() const { return m_count; }

private:
    struct Entry {
        std::shared_ptr<DeviceFont> font;
        std::string name;
        float size = 0;
        int32_t styleKey = 0;
    };
    void moveToFront(int index);

    std::array<Entry, kCapacity> m_entries;
    int m_count = 0;
};
