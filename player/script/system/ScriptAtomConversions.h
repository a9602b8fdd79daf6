// Conversions between script values of the VM and values of the legacy
// object model, for the classes whose work is done by legacy peers
// (storage, network, remoting).
//
// Shallow conversions carry numbers, Booleans, strings and null; a script
// object crosses as a legacy wrapper of itself (or as its class's legacy
// peer), so it comes back as the same object. Deep conversions copy object
// graphs, with a map of the objects already converted so that shared and
// cyclic references stay shared and cyclic. A Sprite always crosses as the
// movie clip of its timeline.
//
// Graphs nested deeper than the native stack allows raise the VM's
// stack-overflow error (1023); property writes and enumeration may raise
// script errors, which propagate.
#pragma once

#include "vm/values/TaggedValue.h"

class ScriptAtom;
class ScriptObject;

namespace TXgc {
class GCPointerHashtable;
}

namespace Nerith {
class AvmCore;
}

namespace PlayerScript {

class PlayerToplevel;

// VM value to legacy value. With a map the conversion is deep: objects are
// copied member by member and the map records each copy.
void atomToScriptAtom(ScriptAtom* out, PlayerToplevel* toplevel, Nerith::TaggedValue value,
                      TXgc::GCPointerHashtable* map);
// atomToScriptAtom with a fresh map of its own.
void atomToScriptAtomDeep(ScriptAtom* out, PlayerToplevel* toplevel, Nerith::TaggedValue value);

// Legacy value to VM value, shallow: objects and movie clips give undefined.
Nerith::TaggedValue scriptAtomToAtom(Nerith::AvmCore* core, ScriptAtom value);
// Legacy value to VM value, deep, with a fresh map.
Nerith::TaggedValue scriptAtomToAtomDeep(PlayerToplevel* toplevel, ScriptAtom value);

}  // namespace PlayerScript
