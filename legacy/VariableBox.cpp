#include "legacy/VariableBox.h"

#include "memory/GC.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"

VariableBox* VariableBox::create(CorePlayer* player, ScriptAtom name, ScriptAtom value) {
    auto* box = new (player->gc(), TXgc::gcFlagZero) VariableBox();
    box->m_name.assign(name);
    box->setValue(value);
    return box;
}

void VariableBox::setValue(ScriptAtom value) {
    setAtomSlot(m_value, value.unwrapped());
}
