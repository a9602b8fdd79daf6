#include "legacy/VariableBox.h"

#include "legacy/LegacyHost.h"
#include "memory/GC.h"
#include "player/util/StringRep16.h"

VariableBox* VariableBox::create(LegacyHost* host, ScriptAtom name, ScriptAtom value) {
    auto* box = new (host->collector(), TXgc::gcFlagZero) VariableBox();
    box->m_name.assign(name);
    box->setValue(value);
    return box;
}

void VariableBox::setValue(ScriptAtom value) {
    setAtomSlot(m_value, value.unwrapped());
}
