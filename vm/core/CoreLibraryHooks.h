// What the VM asks of the core library. The library's classes build on the
// VM, so the VM never calls into the library's code directly (the two would
// link as one cycle): it calls through this table, which the core library's
// binding carries (BuiltinBlockBinding::hooks) and AvmCore::initBuiltinPool
// installs into the core. A core without it stops with a clear message at
// the first call (AvmCore::coreLibraryHooks).
//
// Every E4X entry takes objects of the class it names: the VM checks the
// builtin type first, so a core without the library never gets this far.
#pragma once

#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class DataInput;
class DataOutput;
class Multiname;
class String;
class Toplevel;

struct CoreLibraryHooks {
    // ---- Object encoding: the codec of the self-describing format behind
    // the toplevel's own readObject and writeObject (which the player's
    // toplevel overrides) ----
    // One value read from `input`.
    TaggedValue (*readObject)(Toplevel* toplevel, DataInput* input);
    // One value written to `output`, which sees its bytes only once all of
    // them are written.
    void (*writeObject)(Toplevel* toplevel, DataOutput* output, TaggedValue value);

    // ---- E4X cases of the value operators ----
    // Whether the XML object's node has simple content.
    bool (*xmlHasSimpleContent)(TaggedValue xml);
    // `==` of two distinct XML objects.
    bool (*xmlObjectsEqual)(AvmCore* core, TaggedValue lhs, TaggedValue rhs);
    // `===` of two distinct XML objects: whether they wrap one node.
    bool (*xmlObjectsShareNode)(TaggedValue lhs, TaggedValue rhs);
    // `==` of two QName objects.
    bool (*qnamesEqual)(TaggedValue lhs, TaggedValue rhs);
    // `==` with an XMLList `list` on one side and `other` on the other.
    bool (*xmlListEquals)(TaggedValue list, TaggedValue other);
    // `+` of two XML or XMLList values: a new XMLList of lhs's items, then
    // rhs's.
    TaggedValue (*joinXmlValues)(TaggedValue lhs, TaggedValue rhs);

    // ---- E4X names and text ----
    // A QName object's whole name (its namespace, local name and attribute
    // mark).
    const Multiname& (*qnameName)(TaggedValue qname);
    // A QName object's URI; null for any namespace.
    TaggedValue (*qnameUri)(TaggedValue qname);
    // A new attribute QName of `name` (a QName copied whole, "*" any name,
    // any other value that local name in the default XML namespace).
    TaggedValue (*attributeName)(Toplevel* toplevel, TaggedValue name);
    // toXMLString of an XML or XMLList object.
    String* (*xmlMarkup)(TaggedValue xmlOrList);
};

}  // namespace Nerith
