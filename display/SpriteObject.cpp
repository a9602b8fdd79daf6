#include "display/SpriteObject.h"

#include "player/script/ContentScripts.h"
#include "display/SObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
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
