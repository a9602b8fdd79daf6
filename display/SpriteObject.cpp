#include "display/SpriteObject.h"

#include "content/SCharacter.h"
#include "content/SpriteTimeline.h"
#include "player/script/ContentScripts.h"
#include "display/GraphicsObject.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

SpriteClass::SpriteClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<SpriteObject>) {}

Nerith::ClassClosure* SpriteClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SpriteClass>(classTable);
}

bool SpriteObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ContainerObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_graphics.value());
    return more;
}

Nerith::ScriptInstance* SpriteObject::get_graphics() {
    return GraphicsObject::ofOwner(this, m_graphics);
}

// A class bound to a sprite symbol shows that symbol: its node takes the
// symbol's character and plays the symbol's timeline, from the first
// frame's children on.
void SpriteObject::bindOwnNode() {
    if (node() != nullptr)
        return;
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    SCharacter* symbol = toplevel->findCharacterForTraits(traits(), SCharacter::kSprite);
    SObject* made = createDisplayNode(playerCore(), this, symbol, nullptr, toplevel);
    if (symbol != nullptr && made != nullptr)
        startSpriteTimeline(playerCore()->player()->displayList(), made);
}

void SpriteObject::constructChildren() {
    SObject* own = node();
    if (own == nullptr)
        return;
    PlayerAvmCore* core = playerCore();
    for (SObject* child = own->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (child->scriptObject() != nullptr)
            continue;
        Nerith::ScriptInstance* object = createScriptObjectForNode(core, child, true);
        if (object == nullptr || child->hasFlag(SObject::kGeneratedName) || child->name().empty())
            continue;
        const std::string_view name = child->name();
        PlayerToplevel::of(this)->setPublicProperty(
            toValue(), core->internStringUTF8(name.data(), int32_t(name.size())), object->toValue());
    }
    own->setChildrenConstructed(true);
}

}  // namespace PlayerScript
