// JSONStringifier: JSON.stringify's writing step, with the arguments its
// script side has prepared (the property list of an array replacer, a
// replacer function, the gap). It walks the value depth first, calls
// toJSON methods and the replacer as it goes, and writes UTF-8 text into a
// JSONTextOutput.
//
// Sealed class instances have no enumerable fixed members, so their public
// readable variables and accessors are found through the type describer's
// JSON form; members marked [Transient] are left out.
//
// What script code raises (toJSON, the replacer, getters) and the stack
// overflow of deep data leave the call as they are; the output's chunks are
// freed on the way out. A value that holds itself raises TypeError 1129.
#pragma once

#include <cstdint>

#include "vm/library/data/json/JSONTextOutput.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class Namespace;
class ScriptInstance;
class String;
class Toplevel;
class ValueHashtableHolder;

class JSONStringifier {
public:
    // `as3` is the builtin namespace, where toJSON is looked up first.
    JSONStringifier(Toplevel* toplevel, Namespace* as3, ScriptInstance* propertyList, ScriptInstance* replacer,
                    String* gap);
    JSONStringifier(const JSONStringifier&) = delete;
    JSONStringifier& operator=(const JSONStringifier&) = delete;

    // The text of the value; null when the value writes nothing (undefined,
    // a function, a namespace, or what toJSON or the replacer made one of
    // those).
    String* stringify(TaggedValue value);

private:
    // One member: its value, key (a string or an integer) and holder. The
    // separator is written before anything else, the key prefix when
    // `withKey`. Whether anything was written.
    bool writeMember(TaggedValue value, TaggedValue key, ScriptInstance* holder, String* separator, bool withKey);
    void writeList(ScriptInstance* list, uint32_t length);
    void writeObject(ScriptInstance* object);
    // The value toJSON and the replacer make of it.
    TaggedValue transform(TaggedValue value, TaggedValue key, ScriptInstance* holder);
    // Reads a member of `object` by name and writes it; whether written.
    bool writeNamedMember(ScriptInstance* object, String* name, String* separator);
    void writeSealedMembers(ScriptInstance* object, String*& separator, bool& wroteAny, String* following);
    bool readableAndKept(TaggedValue member);

    // The separators of one list's or object's members: the first, the
    // following ones and the closing text. With a gap, the indentation
    // grows by it until the caller puts the outer one back.
    struct Separators {
        String* first;
        String* following;
        String* closing;
    };
    Separators openLevel();
    void enter(ScriptInstance* object);
    void leave(ScriptInstance* object);

    void writeString(String* text);
    void writeQuoted(String* text);
    void writeNumber(TaggedValue number);
    String* keyString(TaggedValue key);
    bool isFunction(TaggedValue value) const;

    Toplevel* const m_toplevel;
    AvmCore* const m_core;
    Namespace* const m_as3;
    ScriptInstance* const m_propertyList;
    ScriptInstance* const m_replacer;
    String* const m_gap;
    String* m_indent;
    // The objects and arrays on the path being written.
    ValueHashtableHolder* m_visiting;
    String* const m_toJSON;
    String* const m_comma;
    String* const m_newline;
    String* const m_commaNewline;
    JSONTextOutput m_output;
};

}  // namespace Nerith
