// The handles of fonts held outside the collected heap: a weak registry
// from handle to font, its entry dropped by the font's finalizer, so that a
// glyph run queued for a font the collector has since freed finds nothing.
#include <unordered_map>

#include "content/FontCharacter.h"
#include "memory/VMPI.h"

namespace {

struct GlyphHandleRegistry {
    vmpi_spin_lock_t lock;
    uint64_t lastHandle = 0;
    std::unordered_map<uint64_t, FontCharacter*> fonts;
};

// One for the process and never destroyed: fonts of every player, freed
// by their collectors at any time, the last sweeps included.
GlyphHandleRegistry& registry() {
    static auto* fonts = new GlyphHandleRegistry;
    return *fonts;
}

}  // namespace

uint64_t FontCharacter::glyphHandle() {
    if (m_glyphHandle != 0)
        return m_glyphHandle;
    GlyphHandleRegistry& handles = registry();
    VmpiSpinLockHolder hold(&handles.lock);
    m_glyphHandle = ++handles.lastHandle;
    handles.fonts.emplace(m_glyphHandle, this);
    return m_glyphHandle;
}

FontCharacter* FontCharacter::fromGlyphHandle(uint64_t handle) {
    if (handle == 0)
        return nullptr;
    GlyphHandleRegistry& handles = registry();
    VmpiSpinLockHolder hold(&handles.lock);
    const auto found = handles.fonts.find(handle);
    return found != handles.fonts.end() ? found->second : nullptr;
}

void FontCharacter::forgetGlyphHandle(uint64_t handle) {
    if (handle == 0)
        return;
    GlyphHandleRegistry& handles = registry();
    VmpiSpinLockHolder hold(&handles.lock);
    handles.fonts.erase(handle);
}
