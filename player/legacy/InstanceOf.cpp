#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"

bool CorePlayer::initAsInstanceOf(ScriptObject* object, const char* className) {
    ScriptObject* global = legacyGlobal(0).objectValue();
    if (object == nullptr || global == nullptr)
        return false;
    ScriptMember* classSlot = global->findMemberByName(className);
    ScriptObject* classObject = classSlot != nullptr ? classSlot->value.atom().objectValue() : nullptr;
    if (classObject == nullptr)
        return false;
    ScriptMember* prototype = classObject->findMemberExact(internedName(kNamePrototype));
    object->setMember(internedName(kNameConstructor), ScriptAtom::ofObject(classObject), kMemberDontEnum);
    if (prototype != nullptr)
        object->setProto(prototype->value.atom(), kMemberDontEnum);
    return true;
}
