// The character's GPU geometry cache: a table from an integer key to an
// entry that owns one geometry and is registered with the GPU renderer's
// resource cache, which may evict it; an evicted entry leaves the table.
#include <memory>

#include "content/SCharacter.h"
#include "player/util/HashTable.h"
#include "render/gpu/interface/GpuGeometry.h"
#include "render/gpu/interface/GpuResourceCache.h"

namespace {

constexpr int32_t kGeometryBuckets = 127;

class GeometryCacheEntry final : public GpuResource {
public:
    GeometryCacheEntry(int32_t key, GpuGeometry* geometry)
        : GpuResource(geometry->byteSize()), m_key(key), m_geometry(geometry) {}

    int32_t key() const { return m_key; }
    GpuGeometry* geometry() const { return m_geometry.get(); }

private:
    const int32_t m_key;
    std::unique_ptr<GpuGeometry> m_geometry;
};

uintptr_t keyOf(int32_t key) {
    return uintptr_t(uint32_t(key));
}

}  // namespace

// Entries are owned by the table: removing one destroys it.
class GeometryCacheTable final : public HashTable {
public:
    GeometryCacheTable() : HashTable(kGeometryBuckets) {}
    ~GeometryCacheTable() override { destroy(); }

protected:
    void releaseEntry(uintptr_t, uintptr_t value) override { delete reinterpret_cast<GeometryCacheEntry*>(value); }
};

bool SCharacter::addGlyphGeometry(GpuResourceCache& cache, int32_t key, GpuGeometry* geometry) {
    auto entry = std::make_unique<GeometryCacheEntry>(key, geometry);
    if (m_geometryCache == nullptr)
        m_geometryCache = new GeometryCacheTable();
    uintptr_t existing;
    if (m_geometryCache->lookup(keyOf(key), &existing) || !m_geometryCache->insert(keyOf(key), uintptr_t(entry.get())))
        return false;  // the entry goes, and the geometry with it
    GeometryCacheEntry* kept = entry.release();
    kept->setEvictCallback(evictGeometry, this);
    cache.add(kept);
    return true;
}

GpuGeometry* SCharacter::findGlyphGeometry(int32_t key) {
    uintptr_t value;
    if (m_geometryCache == nullptr || !m_geometryCache->lookup(keyOf(key), &value))
        return nullptr;
    auto* entry = reinterpret_cast<GeometryCacheEntry*>(value);
    entry->touch();
    return entry->geometry();
}

void SCharacter::evictGeometry(void* character, GpuResource* entry) {
    auto* owner = static_cast<SCharacter*>(character);
    if (owner->m_geometryCache != nullptr)
        owner->m_geometryCache->remove(keyOf(static_cast<GeometryCacheEntry*>(entry)->key()));
}

void SCharacter::clearGeometryCache() {
    delete m_geometryCache;
    m_geometryCache = nullptr;
}
