// GradRampHashTable: the shared 8-bit gradient ramps of one player, found by
// the content of their description. Each acquire adds a use; the ramp is
// freed when its last use is released. Used from the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "render/software/GradientRamp.h"

class GradRampHashTable {
public:
    GradRampHashTable();
    ~GradRampHashTable();

    // The ramp of the description under the interpolation (mode bits 0–1),
    // built on a miss; null when memory runs out.
    const uint32_t* acquire(const GradientDescription& description, uint8_t interpolation);
    void release(const uint32_t* ramp);

    size_t size() const { return m_entries.size(); }

private:
    struct Key {
        GradientDescription description;
        uint8_t interpolation;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct KeyEquals {
        bool operator()(const Key& a, const Key& b) const;
    };
    struct Entry {
        uint32_t ramp[kRampEntries];
        int32_t uses;
        Key key;
    };

    std::unordered_map<Key, std::unique_ptr<Entry>, KeyHash, KeyEquals> m_entries;
};
