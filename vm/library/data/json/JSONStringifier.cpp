#include "vm/library/data/json/JSONStringifier.h"

#include <cstdio>

#include "memory/GCStackMemory.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/core/TypeDescriptionBuilder.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeStackCheck.h"
#include "vm/names/Multiname.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/Traits.h"
#include "vm/values/ValueHashtableHolder.h"

namespace Nerith {

namespace {

// The describer's request for the members a sealed object shows: bases,
// variables, accessors, metadata and traits, without Object's members.
constexpr uint32_t kSealedMemberFlags = TypeDescriptionBuilder::kIncludeBases |
                                        TypeDescriptionBuilder::kIncludeVariables |
                                        TypeDescriptionBuilder::kIncludeAccessors |
                                        TypeDescriptionBuilder::kIncludeMetadata |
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
      m_indent(toplevel->core()->emptyString()),
      m_visiting(ValueHashtableHolder::create(toplevel->core()->gc(), 8)),
      m_toJSON(m_core->internCString("toJSON")),
      m_comma(m_core->internCString(",")),
      m_newline(m_core->internCString("\n")),
      m_commaNewline(m_core->internCString(",\n")) {}

String* JSONStringifier::stringify(TaggedValue value) {
    ScriptInstance* holder = m_toplevel->objectClass()->constructNoArguments();
    String* empty = m_core->emptyString();
    holder->setNamedProperty(stringValue(empty), value);
    if (!writeMember(value, stringValue(empty), holder, empty, false))
        return nullptr;
    return m_output.toString(m_core);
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

TaggedValue JSONStringifier::transform(TaggedValue value, TaggedValue key, ScriptInstance* holder) {
    if (!isNullOrUndefined(value)) {
        DispatchTable* table = m_toplevel->dispatchTableOfValue(value);
        Multiname inBuiltin(m_as3, m_toJSON);
        Multiname inPublic(m_core->publicNamespace(), m_toJSON);
        const Multiname* found = nullptr;
        if (m_as3 != nullptr && m_toplevel->hasProperty(value, &inBuiltin, table))
            found = &inBuiltin;
        else if (m_toplevel->hasProperty(value, &inPublic, table))
            found = &inPublic;
        if (found != nullptr) {
            const TaggedValue toJSON = m_toplevel->getProperty(value, found, table);
            if (isFunction(toJSON)) {
                TaggedValue argv[2] = {value, stringValue(keyString(key))};
                value = scriptObjectOf(toJSON)->call(1, argv);
            }
        }
    }
    if (m_replacer != nullptr) {
        TaggedValue argv[3] = {holder->toValue(), stringValue(keyString(key)), value};
        value = m_replacer->call(2, argv);
    }
    return value;
}

bool JSONStringifier::writeMember(TaggedValue value, TaggedValue key, ScriptInstance* holder, String* separator,
                                  bool withKey) {
    checkNativeStack(m_core, m_toplevel);
    value = transform(value, key, holder);
    if (value == kUndefinedValue || isNamespaceValue(value) || isFunction(value))
        return false;
    writeString(separator);
    if (withKey) {
        writeQuoted(keyString(key));
        m_output.write(':');
        if (m_gap->length() != 0)
            m_output.write(' ');
    }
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
        if (object->asArrayObject() != nullptr) {
            writeList(object, object->getLengthValue());
        } else if (ClassClosure* vectors = m_toplevel->builtinClass(kBuiltinClassVectorObject);
                   type->subtypeof(vectors->instanceTraits()) ||
                   type->subtypeof(m_toplevel->builtinClass(kBuiltinClassVectorInt)->instanceTraits()) ||
                   type->subtypeof(m_toplevel->builtinClass(kBuiltinClassVectorUint)->instanceTraits()) ||
                   type->subtypeof(m_toplevel->builtinClass(kBuiltinClassVectorDouble)->instanceTraits())) {
            const TaggedValue length = m_toplevel->getPublicProperty(value, m_core->internCString("length"));
            writeList(object, uint32_t(m_core->valueToInt32(length)));
        } else {
            writeObject(object);
        }
    }
    return true;
}

void JSONStringifier::enter(ScriptInstance* object) {
    if (m_visiting->contains(object->toValue()))
        m_toplevel->throwTypeError(kErrorJsonCyclicStructure);
    m_visiting->add(object->toValue(), kTrueValue);
}

void JSONStringifier::leave(ScriptInstance* object) {
    m_visiting->remove(object->toValue());
}

JSONStringifier::Separators JSONStringifier::openLevel() {
    if (m_gap->length() == 0)
        return {m_core->emptyString(), m_comma, m_core->emptyString()};
    String* outerIndent = m_indent;
    m_indent = m_core->concatStrings(outerIndent, m_gap);
    return {m_core->concatStrings(m_newline, m_indent), m_core->concatStrings(m_commaNewline, m_indent),
            m_core->concatStrings(m_newline, outerIndent)};
}

void JSONStringifier::writeList(ScriptInstance* list, uint32_t length) {
    enter(list);
    String* outerIndent = m_indent;
    const Separators separators = openLevel();
    m_output.write('[');
    String* separator = separators.first;
    for (uint32_t i = 0; i < length; i++) {
        const TaggedValue element = list->getIndexedProperty(i);
        if (!writeMember(element, m_core->uintToValue(i), list, separator, false)) {
            writeString(separator);
            m_output.writeCString("null");
        }
        separator = separators.following;
    }
    if (length != 0)
        writeString(separators.closing);
    m_output.write(']');
    leave(list);
    m_indent = outerIndent;
}

bool JSONStringifier::writeNamedMember(ScriptInstance* object, String* name, String* separator) {
    const TaggedValue value = m_toplevel->getPublicProperty(object->toValue(), name);
    return writeMember(value, stringValue(name), object, separator, true);
}

void JSONStringifier::writeObject(ScriptInstance* object) {
    enter(object);
    String* outerIndent = m_indent;
    const Separators separators = openLevel();
    m_output.write('{');
    String* separator = separators.first;
    bool wroteAny = false;
    auto wrote = [&](bool written) {
        if (written) {
            separator = separators.following;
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
        // replacer may add or delete properties); the snapshot lives in the
        // collector's stack memory, where the names stay reachable.
        uint32_t count = 0;
        for (uint32_t i = object->nextNameIndex(0); i != 0; i = object->nextNameIndex(i))
            count++;
        TXgc::GCAllocaScope snapshotScope(m_core->gc(), sizeof(TaggedValue) * (count + 1));
        TaggedValue* snapshot = snapshotScope.as<TaggedValue>();
        uint32_t taken = 0;
        for (uint32_t i = object->nextNameIndex(0); i != 0 && taken < count; i = object->nextNameIndex(i))
            snapshot[taken++] = object->nextName(i);

        if (object->traits() != m_toplevel->objectClass()->instanceTraits())
            writeSealedMembers(object, separator, wroteAny, separators.following);

        for (uint32_t i = 0; i < taken; i++) {
            const TaggedValue name = snapshot[i];
            if (isStringValue(name) && !isNull(name)) {
                if (!object->isNamedPropertyEnumerable(name))
                    continue;
                wrote(writeNamedMember(object, stringOf(name), separator));
            } else if (isIntegerValue(name)) {
                wrote(writeNamedMember(object, m_core->intToString(integerOf(name)), separator));
            }
        }
    }
    if (wroteAny)
        writeString(separators.closing);
    m_output.write('}');
    leave(object);
    m_indent = outerIndent;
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

void JSONStringifier::writeSealedMembers(ScriptInstance* object, String*& separator, bool& wroteAny,
                                         String* following) {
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
                separator = following;
                wroteAny = true;
            }
        }
    }
}

void JSONStringifier::writeNumber(TaggedValue number) {
    if (isIntegerValue(number)) {
        char digits[16];
        const int length = std::snprintf(digits, sizeof digits, "%d", integerOf(number));
        m_output.write(digits, size_t(length));
        return;
    }
    const double value = doubleOf(number);
    if (value != value || value == 1.0 / 0.0 || value == -1.0 / 0.0) {
        m_output.writeCString("null");
        return;
    }
    writeString(m_core->numberToText(value));
}

namespace {

// UTF-8 of one code point below 0x110000.
size_t encodeUtf8(uint32_t code, char* out) {
    if (code < 0x80) {
        out[0] = char(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = char(0xC0 | (code >> 6));
        out[1] = char(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = char(0xE0 | (code >> 12));
        out[1] = char(0x80 | ((code >> 6) & 0x3F));
        out[2] = char(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (code >> 18));
    out[1] = char(0x80 | ((code >> 12) & 0x3F));
    out[2] = char(0x80 | ((code >> 6) & 0x3F));
    out[3] = char(0x80 | (code & 0x3F));
    return 4;
}

// Walks the units of a string as code points: a valid surrogate pair is one
// code point, a lone surrogate is reported through `lone`.
template <class Plain, class Lone>
void forEachCodePoint(const String* text, Plain&& plain, Lone&& lone) {
    const int32_t length = text->length();
    for (int32_t i = 0; i < length; i++) {
        const char16_t unit = text->charAt(i);
        if (!isSurrogate(unit)) {
            plain(uint32_t(unit));
            continue;
        }
        if (unit <= 0xDBFF && i + 1 < length) {
            const char16_t next = text->charAt(i + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                plain(0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (uint32_t(next) - 0xDC00));
                i++;
                continue;
            }
        }
        lone(unit);
    }
}

}  // namespace

void JSONStringifier::writeString(String* text) {
    if (text->is8Bit() && text->isSevenBit()) {
        m_output.write(reinterpret_cast<const char*>(text->latin1Units()), size_t(text->length()));
        return;
    }
    char bytes[4];
    forEachCodePoint(
        text, [&](uint32_t code) { m_output.write(bytes, encodeUtf8(code, bytes)); },
        [&](char16_t) { m_output.write(bytes, encodeUtf8(0xFFFD, bytes)); });
}

void JSONStringifier::writeQuoted(String* text) {
    static const char kHex[] = "0123456789abcdef";
    m_output.write('"');
    char bytes[8];
    auto escapeUnit = [&](uint32_t unit) {
        bytes[0] = '\\';
        bytes[1] = 'u';
        bytes[2] = kHex[(unit >> 12) & 0xF];
        bytes[3] = kHex[(unit >> 8) & 0xF];
        bytes[4] = kHex[(unit >> 4) & 0xF];
        bytes[5] = kHex[unit & 0xF];
        m_output.write(bytes, 6);
    };
    forEachCodePoint(
        text,
        [&](uint32_t code) {
            if (code >= 0x20 && code != '"' && code != '\\') {
                m_output.write(bytes, encodeUtf8(code, bytes));
                return;
            }
            char escape = 0;
            switch (code) {
                case '"': escape = '"'; break;
                case '\\': escape = '\\'; break;
                case '\b': escape = 'b'; break;
                case '\t': escape = 't'; break;
                case '\n': escape = 'n'; break;
                case '\f': escape = 'f'; break;
                case '\r': escape = 'r'; break;
                default: break;
            }
            if (escape != 0) {
                bytes[0] = '\\';
                bytes[1] = escape;
                m_output.write(bytes, 2);
            } else {
                escapeUnit(code);
            }
        },
        // A lone surrogate has no UTF-8 form: its escape keeps it exactly.
        [&](char16_t unit) { escapeUnit(unit); });
    m_output.write('"');
}

}  // namespace Nerith
