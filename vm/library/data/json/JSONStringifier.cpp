#include "vm/library/data/json/JSONStringifier.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "memory/GCStackMemory.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/core/TypeDescriptionBuilder.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeStackCheck.h"
#include "vm/library/data/json/JSONNumberText.h"
#include "vm/names/Multiname.h"
#include "vm/numbers/NumberConversion.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"
#include "vm/types/Binding.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/DispatchTable.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"
#include "vm/values/ValueHashtable.h"
#include "vm/values/ValueHashtableHolder.h"

namespace Nerith {

namespace {

// The describer's request for the members a sealed object shows: bases,
// variables, accessors, metadata and traits, without Object's members.
constexpr uint32_t kSealedMemberFlags =
    TypeDescriptionBuilder::kIncludeBases | TypeDescriptionBuilder::kIncludeVariables |
    TypeDescriptionBuilder::kIncludeAccessors | TypeDescriptionBuilder::kIncludeMetadata |
    TypeDescriptionBuilder::kIncludeTraits | TypeDescriptionBuilder::kHideObject;
static_assert(kSealedMemberFlags == 1370);

bool isSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

}  // namespace

JSONStringifier::JSONStringifier(Toplevel* toplevel, Namespace* as3, ScriptInstance* propertyList,
                                 ScriptInstance* replacer, String* gap)
    : m_toplevel(toplevel),
      m_core(toplevel->core()),
      m_as3(as3),
      m_propertyList(propertyList),
      m_replacer(replacer),
      m_gap(gap != nullptr ? gap : toplevel->core()->emptyString()),
      m_indented(m_gap->length() != 0),
      m_indent(toplevel->core()->emptyString()),
      m_toJSON(m_core->internCString("toJSON")),
      m_toJSONInBuiltin(as3, m_toJSON),
      m_toJSONInPublic(m_core->publicNamespace(), m_toJSON),
      m_toJSONKey(normalizePropertyName(m_core, stringValue(m_toJSON))),
      m_plainObjectType(toplevel->objectClass()->instanceTraits()),
      m_arrayType(toplevel->builtinClass(kBuiltinClassArray)->instanceTraits()),
      m_newline(m_core->internCString("\n")),
      m_commaNewline(m_core->internCString(",\n")) {
    m_plainTypesBindToJSON = bindsToJSON(m_plainObjectType) || bindsToJSON(m_arrayType);
}

String* JSONStringifier::stringify(TaggedValue value) {
    ScriptInstance* holder = m_toplevel->objectClass()->constructNoArguments();
    String* empty = m_core->emptyString();
    holder->setNamedProperty(stringValue(empty), value);
    if (!writeMember(value, stringValue(empty), holder, kNoSeparator, false))
        return nullptr;
    return m_output.toString(m_core);
}

bool JSONStringifier::isVector(Traits* type) const {
    for (const uint32_t vectorClass : {kBuiltinClassVectorObject, kBuiltinClassVectorInt,
                                       kBuiltinClassVectorUint, kBuiltinClassVectorDouble}) {
        if (type->subtypeof(m_toplevel->builtinClass(vectorClass)->instanceTraits()))
            return true;
    }
    return false;
}

bool JSONStringifier::isFunction(TaggedValue value) const {
    if (!isObjectValue(value) || isNull(value))
        return false;
    Traits* functionType = m_core->builtinTraits().functionType;
    return functionType != nullptr && scriptObjectOf(value)->traits()->subtypeof(functionType);
}

String* JSONStringifier::keyString(TaggedValue key) {
    return isStringValue(key) ? stringOf(key) : m_core->valueToString(key);
}

bool JSONStringifier::bindsToJSON(Traits* type) {
    for (Traits* known : m_typesWithoutToJSON) {
        if (known == type)
            return false;
    }
    TraitsBindings* bindings = type->getTraitsBindings();
    if ((m_as3 != nullptr && bindings->findBinding(m_toJSON, m_as3) != kBindingNone) ||
        bindings->findBinding(m_toJSON, m_core->publicNamespace()) != kBindingNone)
        return true;
    m_typesWithoutToJSON[m_nextTypeWithoutToJSON++ % kTypesWithoutToJSON] = type;
    return false;
}

namespace {

// Asks for the memory of what a value refers to, which the writing of a
// member reads first.
void prefetchReferent(TaggedValue value) {
    if (value > kUndefinedValue && (value & kTagMask) != kTagBoolean && (value & kTagMask) != kTagInteger)
        __builtin_prefetch(reinterpret_cast<const void*>(value & ~TaggedValue(kTagMask)));
}

}  // namespace

bool JSONStringifier::readsWithoutScript(const ScriptInstance* object) const {
    Traits* type = object->traits();
    return type == m_plainObjectType || type == m_arrayType;
}

TaggedValue JSONStringifier::toJSONOf(TaggedValue value) {
    const bool primitive = !isObjectValue(value);
    const uint32_t kindBit = 1u << (value & kTagMask);
    if (primitive && (m_primitivesWithoutToJSON & kindBit) != 0)
        return kUndefinedValue;
    const uint64_t chances = m_scriptChances;
    const TaggedValue found = lookUpToJSON(value);
    // Only a lookup that gave script no chance holds until script runs.
    if (primitive && found == kUndefinedValue && chances == m_scriptChances)
        m_primitivesWithoutToJSON |= kindBit;
    return found;
}

TaggedValue JSONStringifier::lookUpToJSON(TaggedValue value) {
    // Most objects of a document are plain objects and Arrays: their own
    // table, then a chain already known, answer without the general search.
    if (isObjectValue(value) && !m_plainTypesBindToJSON) {
        ScriptInstance* object = scriptObjectOf(value);
        if (readsWithoutScript(object)) {
            TaggedValue found;
            if (object->findOwnDynamicProperty(m_toJSONKey, &found))
                return found;
            if (isChainWithoutToJSON(object->delegate()))
                return kUndefinedValue;
        }
    }
    DispatchTable* table = m_toplevel->dispatchTableOfValue(value);
    Traits* traits = table != nullptr ? table->traits() : nullptr;
    // A member bound in the builtin namespace first, then one in the public
    // namespace, then a public dynamic property along the prototype chain.
    if (traits != nullptr && bindsToJSON(traits)) {
        const bool inBuiltin =
            m_as3 != nullptr && traits->getTraitsBindings()->findBinding(m_toJSON, m_as3) != kBindingNone;
        scriptMayRun();
        return m_toplevel->getProperty(value, inBuiltin ? &m_toJSONInBuiltin : &m_toJSONInPublic, table);
    }
    const bool primitive = !isObjectValue(value);
    ScriptInstance* start = primitive ? m_toplevel->toPrototype(value) : scriptObjectOf(value);
    // Where only plain objects and arrays were passed, the one found holds
    // the value a read would give: it is taken without a second lookup.
    bool onlyPlain = true;
    for (ScriptInstance* o = start; o != nullptr; o = o->delegate()) {
        if (onlyPlain && isChainWithoutToJSON(o))
            return kUndefinedValue;
        // A plain object and an array keep their properties in their own
        // table (toJSON is no index); any other object answers through its
        // own protocol.
        TaggedValue found;
        if (!readsWithoutScript(o)) {
            onlyPlain = false;
            scriptMayRun();
            if (o->hasPropertyByMultiname(&m_toJSONInPublic))
                return m_toplevel->getProperty(value, &m_toJSONInPublic, table);
        } else if (o->findOwnDynamicProperty(m_toJSONKey, &found)) {
            if (onlyPlain)
                return found;
            return m_toplevel->getProperty(value, &m_toJSONInPublic, table);
        }
    }
    // The prototypes met again and again: a primitive's, and a plain
    // object's or an array's delegate.
    if (onlyPlain && start != nullptr)
        rememberChainWithoutToJSON(primitive ? start : start->delegate());
    return kUndefinedValue;
}

bool JSONStringifier::isChainWithoutToJSON(const ScriptInstance* start) const {
    for (uint32_t i = 0; i < m_chainsKnown; i++) {
        if (m_chainsWithoutToJSON[i] == start)
            return true;
    }
    return false;
}

void JSONStringifier::rememberChainWithoutToJSON(ScriptInstance* start) {
    if (start == nullptr || isChainWithoutToJSON(start))
        return;
    if (m_chainsKnown < kChainsWithoutToJSON)
        m_chainsWithoutToJSON[m_chainsKnown++] = start;
    else
        m_chainsWithoutToJSON[kChainsWithoutToJSON - 1] = start;
}

TaggedValue JSONStringifier::transform(TaggedValue value, TaggedValue key, ScriptInstance* holder) {
    if (!isNullOrUndefined(value)) {
        const TaggedValue toJSON = toJSONOf(value);
        if (isFunction(toJSON)) {
            scriptMayRun();
            TaggedValue argv[2] = {value, stringValue(keyString(key))};
            value = scriptObjectOf(toJSON)->call(1, argv);
        }
    }
    if (m_replacer != nullptr) {
        scriptMayRun();
        TaggedValue argv[3] = {holder->toValue(), stringValue(keyString(key)), value};
        value = m_replacer->call(2, argv);
    }
    return value;
}

bool JSONStringifier::writeMember(TaggedValue value, TaggedValue key, ScriptInstance* holder, Separator separator,
                                  bool withKey) {
    checkNativeStack(m_core, m_toplevel);
    // Most values of a document are primitives of a kind already found
    // without toJSON: with no replacer, nothing transforms them.
    if (m_replacer != nullptr || isObjectValue(value) || (m_primitivesWithoutToJSON & (1u << kindOf(value))) == 0)
        value = transform(value, key, holder);
    if (value == kUndefinedValue || isNamespaceValue(value) || isFunction(value))
        return false;
    writeSeparator(separator);
    if (withKey)
        writeKey(keyString(key));
    if (isNull(value)) {
        m_output.writeCString("null");
    } else if (isBooleanValue(value)) {
        m_output.writeCString(booleanOf(value) ? "true" : "false");
    } else if (isNumberValue(value)) {
        writeNumber(value);
    } else if (isStringValue(value)) {
        writeQuoted(stringOf(value));
    } else {
        ScriptInstance* object = scriptObjectOf(value);
        Traits* type = object->traits();
        if (type == m_plainObjectType) {
            writeObject(object);
        } else if (type == m_arrayType || object->asArrayObject() != nullptr) {
            writeList(object, object->getLengthValue());
        } else {
            // Getters and proxies run script.
            scriptMayRun();
            if (isVector(type)) {
                const TaggedValue length =
                    m_toplevel->getPublicProperty(value, m_core->internCString("length"));
                writeList(object, uint32_t(m_core->valueToInt32(length)));
            } else {
                writeObject(object);
            }
        }
    }
    return true;
}

void JSONStringifier::enter(ScriptInstance* object) {
    const uint32_t shallow = m_depth < kShallowPath ? m_depth : kShallowPath;
    for (uint32_t i = 0; i < shallow; i++) {
        if (m_shallowPath[i] == object)
            m_toplevel->throwTypeError(kErrorJsonCyclicStructure);
    }
    if (m_depth < kShallowPath) {
        m_shallowPath[m_depth++] = object;
        return;
    }
    if (m_deepPath == nullptr)
        m_deepPath = ValueHashtableHolder::create(m_core->gc(), 8);
    if (m_deepPath->contains(object->toValue()))
        m_toplevel->throwTypeError(kErrorJsonCyclicStructure);
    m_deepPath->add(object->toValue(), kTrueValue);
    m_depth++;
}

void JSONStringifier::leave(ScriptInstance* object) {
    m_depth--;
    if (m_depth >= kShallowPath)
        m_deepPath->remove(object->toValue());
}

void JSONStringifier::indentOneLevel() {
    if (m_indented)
        m_indent = m_core->concatStrings(m_indent, m_gap);
}

void JSONStringifier::writeIndentation(Separator which) {
    // A line break (after a comma between members), then the indentation:
    // the level's own before a member, the outer one (put back by then)
    // before the closing bracket.
    m_output.write(JSONTextOutput::Units::of(which == kFollowingSeparator ? m_commaNewline : m_newline));
    m_output.write(JSONTextOutput::Units::of(m_indent));
}

void JSONStringifier::writeList(ScriptInstance* list, uint32_t length) {
    enter(list);
    String* outerIndent = m_indent;
    indentOneLevel();
    m_output.writeAscii('[');
    Separator separator = kFirstSeparator;
    // An Array's next element is read one ahead, as a plain object's next
    // member is (an Array's elements are read without running script).
    const bool readsAhead = list->traits() == m_arrayType;
    TaggedValue ahead = kUndefinedValue;
    bool haveAhead = false;
    uint64_t aheadChances = 0;
    for (uint32_t i = 0; i < length; i++) {
        const TaggedValue element =
            haveAhead && aheadChances == m_scriptChances ? ahead : list->getIndexedProperty(i);
        haveAhead = readsAhead && i + 1 < length;
        if (haveAhead) {
            ahead = list->getIndexedProperty(i + 1);
            aheadChances = m_scriptChances;
            prefetchReferent(ahead);
        }
        if (!writeMember(element, m_core->uintToValue(i), list, separator, false)) {
            writeSeparator(separator);
            m_output.writeCString("null");
        }
        separator = kFollowingSeparator;
    }
    m_indent = outerIndent;
    if (length != 0)
        writeSeparator(kClosingSeparator);
    m_output.writeAscii(']');
    leave(list);
}

uint32_t JSONStringifier::takeNames(ScriptInstance* object, TaggedValue* names, uint32_t capacity) {
    scriptMayRun();
    uint32_t count = 0;
    for (uint32_t i = object->nextNameIndex(0); i != 0; i = object->nextNameIndex(i)) {
        if (count < capacity)
            names[count] = object->nextName(i);
        count++;
    }
    return count;
}

bool JSONStringifier::writeNamedMember(ScriptInstance* object, String* name, Separator separator) {
    scriptMayRun();
    const TaggedValue value = m_toplevel->getPublicProperty(object->toValue(), name);
    return writeMember(value, stringValue(name), object, separator, true);
}

bool JSONStringifier::writeDynamicMember(ScriptInstance* object, TaggedValue name, Separator separator) {
    scriptMayRun();
    const TaggedValue key = isIntegerValue(name) ? stringValue(m_core->intToString(integerOf(name))) : name;
    return writeMember(object->getNamedProperty(name), key, object, separator, true);
}

void JSONStringifier::writeObject(ScriptInstance* object) {
    enter(object);
    String* outerIndent = m_indent;
    indentOneLevel();
    m_output.writeAscii('{');
    Separator separator = kFirstSeparator;
    bool wroteAny = false;
    auto wrote = [&](bool written) {
        if (written) {
            separator = kFollowingSeparator;
            wroteAny = true;
        }
    };
    if (m_propertyList != nullptr) {
        const uint32_t count = m_propertyList->getLengthValue();
        for (uint32_t i = 0; i < count; i++) {
            const TaggedValue entry = m_propertyList->getIndexedProperty(i);
            if (isStringValue(entry) && !isNull(entry))
                wrote(writeNamedMember(object, stringOf(entry), separator));
            else if (isIntegerValue(entry))
                wrote(writeNamedMember(object, m_core->intToString(integerOf(entry)), separator));
        }
    } else {
        // The names are taken before any script runs (toJSON, getters, the
        // replacer may add or delete properties); the snapshot lives on the
        // machine stack or in the collector's stack memory, where the names
        // stay reachable. A plain object's values are taken with its names,
        // in the same pass over its table.
        constexpr uint32_t kLocalNames = 32;
        TaggedValue localNames[2 * kLocalNames];
        TaggedValue* snapshot = localNames;
        const bool plain = object->traits() == m_plainObjectType;
        const ValueHashtable* plainTable = plain ? object->existingTable() : nullptr;
        auto take = [&](TaggedValue* names, uint32_t capacity) {
            if (!plain)
                return takeNames(object, names, capacity);
            return plainTable != nullptr ? plainTable->enumerationPairs(names, names + capacity, capacity) : 0;
        };
        uint32_t capacity = kLocalNames;
        const uint32_t taken = take(localNames, kLocalNames);
        std::optional<TXgc::GCAllocaScope> snapshotScope;
        if (taken > kLocalNames) {
            snapshotScope.emplace(m_core->gc(), 2 * sizeof(TaggedValue) * taken);
            snapshot = snapshotScope->as<TaggedValue>();
            capacity = taken;
            take(snapshot, taken);
        }
        // The values taken serve until script has had a chance to change
        // the table; from then on each member is looked up again.
        const TaggedValue* values = snapshot + capacity;
        const uint64_t takenChances = m_scriptChances;

        if (!plain)
            writeSealedMembers(object, separator, wroteAny);

        // A plain object answers from its own table in one probe: an
        // enumerable name there is the member. A string name that is gone
        // (or hidden) since the snapshot is passed over; an integer name
        // that is gone is read along the prototype chain as before.
        for (uint32_t i = 0; i < taken; i++) {
            const TaggedValue name = snapshot[i];
            TaggedValue value = kUndefinedValue;
            bool found = false;
            if (plainTable != nullptr) {
                if (takenChances == m_scriptChances) {
                    value = values[i];
                    found = true;
                    // The next member's memory is asked for, so that
                    // waiting for it overlaps writing this one.
                    if (i + 1 < taken)
                        prefetchReferent(values[i + 1]);
                } else {
                    found = plainTable->findEnumerable(name, &value);
                }
            }
            if (found) {
                const TaggedValue key =
                    isIntegerValue(name) ? stringValue(m_core->intToString(integerOf(name))) : name;
                wrote(writeMember(value, key, object, separator, true));
                continue;
            }
            if (plainTable != nullptr && isStringValue(name))
                continue;
            if (isStringValue(name) && !isNull(name)) {
                scriptMayRun();
                if (!object->isNamedPropertyEnumerable(name))
                    continue;
                wrote(writeDynamicMember(object, name, separator));
            } else if (isIntegerValue(name)) {
                wrote(writeDynamicMember(object, name, separator));
            }
        }
    }
    m_indent = outerIndent;
    if (wroteAny)
        writeSeparator(kClosingSeparator);
    m_output.writeAscii('}');
    leave(object);
}

namespace {

TaggedValue fieldOf(AvmCore* core, TaggedValue record, const char* key) {
    if (!isObjectValue(record) || isNull(record))
        return kUndefinedValue;
    TaggedValue value = kUndefinedValue;
    scriptObjectOf(record)->findOwnDynamicProperty(stringValue(core->internCString(key)), &value);
    return value;
}

}  // namespace

bool JSONStringifier::readableAndKept(TaggedValue member) {
    const TaggedValue access = fieldOf(m_core, member, "access");
    if (!isStringValue(access) || isNull(access) || stringOf(access)->length() == 0 ||
        stringOf(access)->charAt(0) != 'r')
        return false;
    const TaggedValue metadata = fieldOf(m_core, member, "metadata");
    if (isObjectValue(metadata) && !isNull(metadata)) {
        ScriptInstance* list = scriptObjectOf(metadata);
        const uint32_t count = list->getLengthValue();
        for (uint32_t i = 0; i < count; i++) {
            const TaggedValue name = fieldOf(m_core, list->getIndexedProperty(i), "name");
            if (isStringValue(name) && !isNull(name) && stringOf(name)->equalsLatin1("Transient"))
                return false;
        }
    }
    return true;
}

void JSONStringifier::writeSealedMembers(ScriptInstance* object, Separator& separator, bool& wroteAny) {
    TypeDescriptionBuilder describer(m_toplevel);
    const TaggedValue description = describer.describeType(object->toValue(), kSealedMemberFlags);
    const TaggedValue traits = fieldOf(m_core, description, "traits");
    for (const char* part : {"variables", "accessors"}) {
        const TaggedValue members = fieldOf(m_core, traits, part);
        if (!isObjectValue(members) || isNull(members))
            continue;
        ScriptInstance* list = scriptObjectOf(members);
        const uint32_t count = list->getLengthValue();
        for (uint32_t i = 0; i < count; i++) {
            const TaggedValue member = list->getIndexedProperty(i);
            if (!readableAndKept(member))
                continue;
            const TaggedValue name = fieldOf(m_core, member, "name");
            if (!isStringValue(name) || isNull(name))
                continue;
            if (writeNamedMember(object, stringOf(name), separator)) {
                separator = kFollowingSeparator;
                wroteAny = true;
            }
        }
    }
}

void JSONStringifier::writeNumber(TaggedValue number) {
    if (!isIntegerValue(number) && !std::isfinite(doubleOf(number))) {
        m_output.writeCString("null");
        return;
    }
    // The digits are printed straight into the output where it has room
    // (8-bit and not at the end of a chunk), else through a buffer.
    char buffer[kDoubleTextCapacity];
    uint8_t* room = m_output.room(kDoubleTextCapacity);
    char* digits = room != nullptr ? reinterpret_cast<char*>(room) : buffer;
    uint32_t length;
    if (isIntegerValue(number)) {
        length = uint32_t(std::to_chars(digits, digits + kDoubleTextCapacity, integerOf(number)).ptr - digits);
    } else {
        const double value = doubleOf(number);
        length = formatShortDecimal(value, digits);
        if (length == 0)
            length = formatDouble(value, kNumberFormatNormal, 15, m_core->currentCompatibilityFlags(), digits);
    }
    if (room != nullptr)
        m_output.commit(length);
    else
        m_output.writeAscii(digits, length);
}

namespace {

// The escape of a unit (six characters at most); its length.
size_t escapeText(uint32_t unit, char* text) {
    static const char kHex[] = "0123456789abcdef";
    char escape = 0;
    switch (unit) {
        case '"':
            escape = '"';
            break;
        case '\\':
            escape = '\\';
            break;
        case '\b':
            escape = 'b';
            break;
        case '\t':
            escape = 't';
            break;
        case '\n':
            escape = 'n';
            break;
        case '\f':
            escape = 'f';
            break;
        case '\r':
            escape = 'r';
            break;
        default:
            break;
    }
    text[0] = '\\';
    if (escape != 0) {
        text[1] = escape;
        return 2;
    }
    text[1] = 'u';
    text[2] = kHex[(unit >> 12) & 0xF];
    text[3] = kHex[(unit >> 8) & 0xF];
    text[4] = kHex[(unit >> 4) & 0xF];
    text[5] = kHex[unit & 0xF];
    return 6;
}

// The 8-bit units that stand for themselves between the quotes: one load
// decides, where the tests would take three comparisons a unit.
constexpr std::array<bool, 256> kPlainUnits = [] {
    std::array<bool, 256> plain{};
    for (uint32_t unit = 0; unit < 256; unit++)
        plain[unit] = unit >= 0x20 && unit != '"' && unit != '\\';
    return plain;
}();

// An 8-bit text quoted and escaped into `out` (room for six units a unit
// and the quotes); the units written. 8-bit units are never surrogates.
size_t quoteInPlace(const uint8_t* units, int32_t length, uint8_t* out) {
    uint8_t* p = out;
    *p++ = '"';
    for (int32_t i = 0; i < length; i++) {
        const uint8_t unit = units[i];
        if (kPlainUnits[unit]) {
            *p++ = unit;
            continue;
        }
        char text[6];
        const size_t n = escapeText(unit, text);
        std::memcpy(p, text, n);
        p += n;
    }
    *p++ = '"';
    return size_t(p - out);
}

// Longer 8-bit texts are written in runs through the output's calls.
constexpr int32_t kLongestQuotedInPlace = 512;
// Names up to this length are quoted on the machine stack, and kept when
// their prefix is short enough.
constexpr int32_t kShortKeyLength = 40;

}  // namespace

void JSONStringifier::writeEscape(uint32_t unit) {
    char text[6];
    m_output.writeAscii(text, escapeText(unit, text));
}

// Runs of units that stand for themselves are copied whole; the double
// quote, the backslash and the controls below 0x20 are escaped, and so is a
// lone surrogate, which has no UTF-8 form (a pair is copied as it is).
template <class Unit>
void JSONStringifier::writeQuotedUnits(const Unit* units, int32_t length) {
    int32_t run = 0;
    for (int32_t i = 0; i < length; i++) {
        const uint32_t unit = units[i];
        if (unit >= 0x20 && unit != '"' && unit != '\\' && !isSurrogate(char16_t(unit)))
            continue;
        if (isSurrogate(char16_t(unit)) && unit <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            i++;
            continue;
        }
        m_output.writeUnits(units + run, size_t(i - run));
        writeEscape(unit);
        run = i + 1;
    }
    m_output.writeUnits(units + run, size_t(length - run));
}

JSONStringifier::KeyText& JSONStringifier::keptKeyText(String* name) {
    // The high bits of the address times a large odd constant: names made
    // one after the other fall in different places.
    return m_keyTexts[(uint64_t(uintptr_t(name)) * 0x9E3779B97F4A7C15u) >> 59];
}

void JSONStringifier::writeKey(String* name) {
    const KeyText& kept = keptKeyText(name);
    // The whole record is copied, a fixed size the compiler copies in a
    // few moves, and only the prefix's length counted.
    uint8_t* out;
    if (kept.name == name && (out = m_output.room(kKeyTextCapacity)) != nullptr) {
        std::memcpy(out, kept.text, kKeyTextCapacity);
        m_output.commit(kept.length);
        return;
    }
    writeNewKey(name);
}

void JSONStringifier::writeNewKey(String* name) {
    KeyText& kept = keptKeyText(name);
    const bool withSpace = m_gap->length() != 0;
    const int32_t length = name->length();
    if (name->is8Bit() && length <= kShortKeyLength) {
        // Six units at most for each unit of the name, the quotes, the
        // colon and the space.
        uint8_t text[kShortKeyLength * 6 + 4];
        size_t written = quoteInPlace(name->latin1Units(), length, text);
        text[written++] = ':';
        if (withSpace)
            text[written++] = ' ';
        if (written <= kKeyTextCapacity) {
            kept.name = name;
            kept.length = uint8_t(written);
            std::memcpy(kept.text, text, written);
        }
        m_output.writeUnits(text, written);
        return;
    }
    writeQuoted(name);
    m_output.writeAscii(':');
    if (withSpace)
        m_output.writeAscii(' ');
}

void JSONStringifier::writeQuoted(String* text) {
    // Keys and most values: short 8-bit texts, escaped straight into the
    // output's memory with the same escapes.
    if (text->is8Bit() && text->length() <= kLongestQuotedInPlace) {
        const int32_t length = text->length();
        if (uint8_t* out = m_output.room(size_t(length) * 6 + 2)) {
            m_output.commit(quoteInPlace(text->latin1Units(), length, out));
            return;
        }
    }
    m_output.writeAscii('"');
    if (text->is8Bit())
        writeQuotedUnits(text->latin1Units(), text->length());
    else
        writeQuotedUnits(text->utf16Units(), text->length());
    m_output.writeAscii('"');
}

}  // namespace Nerith
