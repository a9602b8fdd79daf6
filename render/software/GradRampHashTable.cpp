#include "render/software/GradRampHashTable.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace {

int stopCount(const GradientDescription& description) {
    return std::clamp<int>(description.count, 1, GradientDescription::kMaxStops);
}

}  // namespace

GradRampHashTable::GradRampHashTable() = default;
GradRampHashTable::~GradRampHashTable() = default;

size_t GradRampHashTable::KeyHash::operator()(const Key& key) const {
    const GradientDescription& d = key.description;
    int last = stopCount(d) - 1;
    uint32_t first = d.colours[0] ^ uint32_t(d.ratios[0]) << 24;
    uint32_t final = d.colours[last] ^ uint32_t(d.ratios[last]) << 24;
    return size_t((first ^ final) & 0x3FFFFFFF) * 31 + size_t(d.count) * 7 + key.interpolation;
}

bool GradRampHashTable::KeyEquals::operator()(const Key& a, const Key& b) const {
    // The interpolation is part of the key: a ramp in linear light differs
    // from the same stops interpolated in sRGB.
    if (a.interpolation != b.interpolation || a.description.count != b.description.count) {
        return false;
    }
    int count = stopCount(a.description);
    return std::equal(a.description.ratios, a.description.ratios + count, b.description.ratios) &&
           std::equal(a.description.colours, a.description.colours + count, b.description.colours);
}

const uint32_t* GradRampHashTable::acquire(const GradientDescription& description, uint8_t interpolation) {
    Key key{description, uint8_t(interpolation & kInterpolationMask)};
    auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        found->second->uses++;
        return found->second->ramp;
    }
    try {
        auto entry = std::make_unique<Entry>();
        entry->uses = 1;
        entry->key = key;
        buildGradientRamp(description, entry->ramp, key.interpolation);
        const uint32_t* ramp = entry->ramp;
        m_entries.emplace(key, std::move(entry));
        return ramp;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void GradRampHashTable::release(const uint32_t* ramp) {
    if (!ramp) {
        return;
    }
    // The ramp is the first member of its entry.
    const Entry* entry = reinterpret_cast<const Entry*>(ramp);
    auto found = m_entries.find(entry->key);
    if (found == m_entries.end() || found->second.get() != entry) {
        return;
    }
    if (--found->second->uses == 0) {
        m_entries.erase(found);
    }
}
