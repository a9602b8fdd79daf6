#include "display/SpriteObject.h"

#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

SpriteClass::SpriteClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<SpriteObject>) {}

Nerith::ClassClosure* SpriteClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SpriteClass>(classTable);
}

void SpriteObject::bindOwnNode() {
    if (node() == nullptr)
        createDisplayNode(playerCore(), this, nullptr, nullptr, nullptr);
}

}  // namespace PlayerScript
