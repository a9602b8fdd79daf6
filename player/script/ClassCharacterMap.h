// ClassCharacterMap: the SymbolClass bindings of one content, both ways:
// from a class (keyed by its instance traits, so that a subclass finds its
// base's character by walking the traits chain) to the character it was
// bound to, and from a character to its class. The first binding wins on
// either side, so the two directions may name different partners.
//
// A content binds a few dozen symbols at most: the tables are short lists
// searched in order.
#pragma once

#include "memory/GCList.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCList.h"

class SCharacter;

namespace Nerith {
class ClassClosure;
class Traits;
}  // namespace Nerith

namespace PlayerScript {

class PlayerToplevel;

class ClassCharacterMap final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    static ClassCharacterMap* create(PlayerToplevel* toplevel);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    PlayerToplevel* toplevel() const { return m_toplevel; }

    // Class → character when the class has none yet; character → class
    // (and the character's has-class flag) when the character has none yet.
    void bind(SCharacter* character, Nerith::ClassClosure* cls);
    // Forgets the character's class and clears its flag; the class's entry
    // goes too while it still names this character.
    void unbind(SCharacter* character);

    // The character bound to exactly these instance traits, or null.
    SCharacter* characterOfTraits(Nerith::Traits* instanceTraits) const;
    // The class bound to the character, or null.
    Nerith::ClassClosure* classOfCharacter(SCharacter* character) const;

private:
    explicit ClassCharacterMap(PlayerToplevel* toplevel);

    TXgc::GCMember<PlayerToplevel> m_toplevel;
    // By class: parallel lists of instance traits and characters.
    TXgc::GCList<Nerith::Traits> m_classKeys;
    TXgc::GCList<SCharacter> m_classCharacters;
    // By character: parallel lists of characters and class objects.
    TXgc::GCList<SCharacter> m_characterKeys;
    TXgc::RCList<Nerith::ClassClosure> m_characterClasses;
};

}  // namespace PlayerScript
