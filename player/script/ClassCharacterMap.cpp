#include "player/script/ClassCharacterMap.h"

#include "content/SCharacter.h"
#include "memory/GCBase.h"
#include "player/script/PlayerToplevel.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/Traits.h"

namespace PlayerScript {

namespace {

constexpr uint32_t kInitialCapacity = 8;

}  // namespace

ClassCharacterMap* ClassCharacterMap::create(PlayerToplevel* toplevel) {
    return new (toplevel->gc(), kAllocFlags) ClassCharacterMap(toplevel);
}

ClassCharacterMap::ClassCharacterMap(PlayerToplevel* toplevel)
    : m_classKeys(toplevel->gc(), kInitialCapacity),
      m_classCharacters(toplevel->gc(), kInitialCapacity),
      m_characterKeys(toplevel->gc(), kInitialCapacity),
      m_characterClasses(toplevel->gc(), kInitialCapacity) {
    m_toplevel.set(TXgc::GCBase::of(this), this, toplevel);
}

bool ClassCharacterMap::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_toplevel.get());
    m_classKeys.traceExact(gc);
    m_classCharacters.traceExact(gc);
    m_characterKeys.traceExact(gc);
    m_characterClasses.traceExact(gc);
    return false;
}

void ClassCharacterMap::bind(SCharacter* character, Nerith::ClassClosure* cls) {
    Nerith::Traits* key = cls->instanceTraits();
    if (m_classKeys.indexOf(key) < 0) {
        m_classKeys.add(key);
        m_classCharacters.add(character);
    }
    if (m_characterKeys.indexOf(character) < 0) {
        m_characterKeys.add(character);
        m_characterClasses.add(cls);
        character->setFlags(character->flags() | SCharacter::kHasClass);
    }
}

void ClassCharacterMap::unbind(SCharacter* character) {
    const int32_t index = m_characterKeys.indexOf(character);
    character->setFlags(character->flags() & ~SCharacter::kHasClass);
    if (index < 0)
        return;
    Nerith::ClassClosure* cls = m_characterClasses.get(uint32_t(index));
    m_characterKeys.removeAt(uint32_t(index));
    m_characterClasses.removeAt(uint32_t(index));
    const int32_t classIndex = m_classKeys.indexOf(cls->instanceTraits());
    if (classIndex >= 0 && m_classCharacters.get(uint32_t(classIndex)) == character) {
        m_classKeys.removeAt(uint32_t(classIndex));
        m_classCharacters.removeAt(uint32_t(classIndex));
    }
}

SCharacter* ClassCharacterMap::characterOfTraits(Nerith::Traits* instanceTraits) const {
    const int32_t index = m_classKeys.indexOf(instanceTraits);
    return index >= 0 ? m_classCharacters.get(uint32_t(index)) : nullptr;
}

Nerith::ClassClosure* ClassCharacterMap::classOfCharacter(SCharacter* character) const {
    const int32_t index = m_characterKeys.indexOf(character);
    return index >= 0 ? m_characterClasses.get(uint32_t(index)) : nullptr;
}

}  // namespace PlayerScript
