// VariableBox: the record behind a bound value (tag 7). It ties a member
// value of a movie clip to the variable path under which text fields bound
// to that variable find it ("_level0/clip:name"). The player keeps a table
// from variable names to boxes; a box is made only around a value whose
// variable a text field displays.
#pragma once

#include "legacy/RCScriptAtom.h"
#include "memory/RCObject.h"

class VariableBox : public TXgc::RCObject {
public:
    // Allocated zeroed; both atoms start undefined.
    static VariableBox* create(LegacyHost* host, ScriptAtom name, ScriptAtom value);

    // A name of kind 5: the full variable path.
    ScriptAtom name() const { return m_name; }
    // Never itself a bound value.
    ScriptAtom value() const { return m_value; }
    // Stores the unwrapped value.
    void setValue(ScriptAtom value);

    ~VariableBox() override = default;

private:
    VariableBox() = default;

    RCScriptAtom m_name;
    RCScriptAtom m_value;
};
