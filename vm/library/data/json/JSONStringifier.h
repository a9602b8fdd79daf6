// JSONStringifier: JSON.stringify's writing step, with the arguments its
// script side has prepared (the property list of an array replacer, a
// replacer function, the gap). It walks the value depth first, calls
// toJSON methods and the replacer as it goes, and writes the text into a
// JSONTextOutput, in the code units of the string it becomes.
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
#include "vm/names/Multiname.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class Namespace;
class ScriptInstance;
class String;
class Traits;
class Toplevel;
class ValueHashtable;
class ValueHashtableHolder;

class JSONStringifier {
public:
    // `as3` is the builtin namespace, where toJSON is looked up first.
    JSONStringifier(Toplevel* toplevel, Namespace* as3, ScriptInstance* propertyList,
                    ScriptInstance* replacer, String* gap);
    JSONStringifier(const JSONStringifier&) = delete;
    JSONStringifier& operator=(const JSONStringifier&) = delete;

    // The text of the value; null when the value writes nothing (undefined,
    // a function, a namespace, or what toJSON or the replacer made one of
    // those).
    String* stringify(TaggedValue value);

private:
    // What goes between the members of a list or an object: nothing before
    // the first one and the closing bracket without a gap; with one, a line
    // break and the indentation before each member and the closing bracket.
    // The text is written from the level's indentation when needed, so that
    // deep data, which nests a frame pair a level, keeps no separators in
    // its frames.
    enum Separator : uint8_t { kNoSeparator, kFirstSeparator, kFollowingSeparator, kClosingSeparator };
    void writeSeparator(Separator which) {
        if (!m_indented) {
            if (which == kFollowingSeparator)
                m_output.writeAscii(',');
            return;
        }
        if (which != kNoSeparator)
            writeIndentation(which);
    }
    [[gnu::noinline]] void writeIndentation(Separator which);

    // One member: its value, key (a string or an integer) and holder. The
    // separator is written before anything else, the key prefix when
    // `withKey`. Whether anything was written.
    bool writeMember(TaggedValue value, TaggedValue key, ScriptInstance* holder, Separator separator,
                     bool withKey);
    void writeList(ScriptInstance* list, uint32_t length);
    void writeObject(ScriptInstance* object);
    // The value toJSON and the replacer make of it.
    TaggedValue transform(TaggedValue value, TaggedValue key, ScriptInstance* holder);
    // The value's toJSON property, undefined when it has none.
    TaggedValue toJSONOf(TaggedValue value);
    TaggedValue lookUpToJSON(TaggedValue value);
    // Whether the type binds toJSON in the builtin or the public namespace.
    bool bindsToJSON(Traits* type);
    // Reads a member of `object` by name and writes it; whether written.
    bool writeNamedMember(ScriptInstance* object, String* name, Separator separator);
    // Reads a dynamic property (a string or an integer name) and writes it.
    bool writeDynamicMember(ScriptInstance* object, TaggedValue name, Separator separator);
    // The names of the object's enumerable dynamic properties, the first
    // `capacity` of them into `names`; answers how many there are.
    uint32_t takeNames(ScriptInstance* object, TaggedValue* names, uint32_t capacity);
    void writeSealedMembers(ScriptInstance* object, Separator& separator, bool& wroteAny);
    bool readableAndKept(TaggedValue member);

    // With a gap, the indentation of one more level; the caller puts the
    // outer one back.
    void indentOneLevel();
    void enter(ScriptInstance* object);
    void leave(ScriptInstance* object);

    void writeQuoted(String* text);
    // The key prefix of a member: the quoted name, the colon and, with a
    // gap, a space; from what is kept when the name was written before.
    void writeKey(String* name);
    [[gnu::noinline]] void writeNewKey(String* name);
    template <class Unit>
    void writeQuotedUnits(const Unit* units, int32_t length);
    void writeEscape(uint32_t unit);
    void writeNumber(TaggedValue number);
    String* keyString(TaggedValue key);
    bool isFunction(TaggedValue value) const;
    // Whether the type is one of the Vector classes or derives from one.
    bool isVector(Traits* type) const;

    Toplevel* const m_toplevel;
    AvmCore* const m_core;
    Namespace* const m_as3;
    ScriptInstance* const m_propertyList;
    ScriptInstance* const m_replacer;
    String* const m_gap;
    const bool m_indented;
    String* m_indent;
    // The objects and arrays on the path being written: the first
    // kShallowPath in a list searched in order, the deeper ones also in a
    // table, so that a deep path is checked in constant time too.
    static constexpr uint32_t kShallowPath = 32;
    ScriptInstance* m_shallowPath[kShallowPath];
    uint32_t m_depth = 0;
    ValueHashtableHolder* m_deepPath = nullptr;
    String* const m_toJSON;
    // toJSON in the builtin namespace and in the public one, and as the key
    // of a dynamic property.
    Multiname m_toJSONInBuiltin;
    Multiname m_toJSONInPublic;
    TaggedValue m_toJSONKey;
    // Prototype chains of plain objects found without toJSON since script
    // last had a chance to run (toJSON, the replacer, getters, proxies):
    // until it runs again, nothing can add one. The stringifier lives on
    // the machine stack, where the collector sees these.
    static constexpr uint32_t kChainsWithoutToJSON = 4;
    ScriptInstance* m_chainsWithoutToJSON[kChainsWithoutToJSON] = {};
    uint32_t m_chainsKnown = 0;
    // Whether the chain from `start` is known to hold no toJSON.
    bool isChainWithoutToJSON(const ScriptInstance* start) const;
    void rememberChainWithoutToJSON(ScriptInstance* start);
    // The kinds of primitive value (one bit a tag) found without toJSON,
    // through their class and its prototype chain, since script last had a
    // chance to run: most values a document holds are such primitives.
    uint32_t m_primitivesWithoutToJSON = 0;
    // Counts the calls of scriptMayRun, so that a lookup can tell whether
    // script may have run while it looked.
    uint64_t m_scriptChances = 0;
    // Called before anything that may run script.
    void scriptMayRun() {
        m_chainsKnown = 0;
        m_primitivesWithoutToJSON = 0;
        m_scriptChances++;
    }
    // Whether reading a property of the object can run no script: a plain
    // object and an Array look only into their own tables.
    bool readsWithoutScript(const ScriptInstance* object) const;
    // Types met that bind no toJSON (bindings never change).
    static constexpr uint32_t kTypesWithoutToJSON = 8;
    Traits* m_typesWithoutToJSON[kTypesWithoutToJSON] = {};
    uint32_t m_nextTypeWithoutToJSON = 0;
    Traits* const m_plainObjectType;
    Traits* const m_arrayType;
    // Whether Object or Array binds toJSON (then every lookup searches).
    bool m_plainTypesBindToJSON = true;
    String* const m_newline;
    String* const m_commaNewline;
    // The key prefixes written last, by the name they quote: the records
    // of a document repeat their names. Kept on the machine stack with the
    // stringifier, where the collector sees the names.
    static constexpr uint32_t kKeyTexts = 32;  // indexed by five bits of a hash
    static constexpr uint32_t kKeyTextCapacity = 46;
    struct KeyText {
        String* name;
        uint8_t length;
        uint8_t text[kKeyTextCapacity];
    };
    KeyText m_keyTexts[kKeyTexts] = {};
    KeyText& keptKeyText(String* name);
    JSONTextOutput m_output;
};

}  // namespace Nerith
