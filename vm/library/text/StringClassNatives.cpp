// The natives of String's class object. The script side has converted the
// string argument; patterns and replacements arrive as they were given. A
// regular-expression pattern does its own work (RegExpOperations.cpp).
#include <cstdint>

#include "vm/core/AvmCore.h"
#include "vm/objects/StringClass.h"
#include "vm/core/Toplevel.h"
#include "vm/strings/VmString.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/text/RegExpClass.h"

namespace Nerith {

namespace {

RegExpObject* regExpOf(TaggedValue value) {
    return static_cast<RegExpObject*>(scriptObjectOf(value));
}

// The pattern itself when it is a RegExp, else one made from its text
// with no flags.
RegExpObject* patternOf(Toplevel* toplevel, TaggedValue pattern) {
    if (RegExpClass::isRegExp(pattern))
        return regExpOf(pattern);
    AvmCore* core = toplevel->core();
    auto* regExpClass = static_cast<RegExpClass*>(toplevel->builtinClass(kBuiltinClassRegExp));
    return regExpClass->newRegExp(core->valueToString(pattern), core->emptyString());
}

// An object of the Function class: a function or a method closure.
bool isFunction(TaggedValue value) {
    return AvmCore::isObjectOfBuiltinTypeMask(value,
                                              (1u << kBuiltinFunction) | (1u << kBuiltinMethodClosure));
}

}  // namespace

String* StringClass::AS3_fromCharCode(TaggedValue* rest, uint32_t restCount) {
    AvmCore* core = this->core();
    const SharedStrings* shared = core->sharedStrings();
    // Appending to the newest result extends one buffer in place.
    String* result = core->emptyString();
    for (uint32_t i = 0; i < restCount; ++i) {
        const char16_t unit = char16_t(uint32_t(core->valueToInt32(rest[i])) & 0xFFFFu);
        if (unit < 256) {
            const uint8_t narrow = uint8_t(unit);
            result = result->appendChars(shared, nullptr, &narrow, 1, String::kWidth8);
        } else {
            result = result->appendChars(shared, nullptr, &unit, 1, String::kWidth16);
        }
    }
    return result;
}

ScriptInstance* StringClass::_match(String* s, TaggedValue p) {
    const TaggedValue result = patternOf(toplevel(), p)->match(s);
    return isNull(result) ? nullptr : scriptObjectOf(result);
}

int32_t StringClass::_search(String* s, TaggedValue p) {
    return patternOf(toplevel(), p)->search(s);
}

String* StringClass::_replace(String* s, TaggedValue p, TaggedValue repl) {
    AvmCore* core = this->core();
    const bool callback = isFunction(repl);
    String* text = callback ? nullptr : core->valueToString(repl);
    if (RegExpClass::isRegExp(p))
        return callback ? regExpOf(p)->replaceWithFunction(s, repl) : regExpOf(p)->replace(s, text);

    String* pattern = core->valueToString(p);
    const int32_t at = s->indexOf(pattern, 0);
    if (at < 0)
        return s;
    if (callback) {
        TaggedValue argv[4] = {kUndefinedValue, stringValue(pattern), core->uintToValue(uint32_t(at)),
                               stringValue(s)};
        text = core->valueToString(toplevel()->callValue(repl, 3, argv));
    }
    // Only the first occurrence, and the text is taken literally.
    return s->replaceRange(core->sharedStrings(), at, at + pattern->length(), text);
}

ScriptInstance* StringClass::_split(String* s, TaggedValue delim, uint32_t limit) {
    if (limit == 0)
        return ArrayClass::ofToplevel(toplevel())->newArray();
    if (s->length() == 0) {
        const TaggedValue only = stringValue(s);
        return ArrayClass::ofToplevel(toplevel())->newArrayFromValues(&only, 1);
    }
    if (RegExpClass::isRegExp(delim))
        return regExpOf(delim)->split(s, limit);

    AvmCore* core = this->core();
    ArrayClass* arrays = ArrayClass::ofToplevel(toplevel());
    const SharedStrings* shared = core->sharedStrings();
    String* d = core->valueToString(delim);
    ArrayObject* pieces = arrays->newArray();
    const int32_t length = s->length();
    uint32_t count = 0;
    if (d->length() == 0) {
        for (int32_t i = 0; i < length && count < limit; ++i, ++count)
            pieces->setIndexedProperty(count, stringValue(s->substr(shared, i, 1)));
        return pieces;
    }
    // A delimiter at the very end leaves a last, empty piece.
    for (int32_t position = 0; count < limit && position <= length; ++count) {
        const int32_t found = s->indexOf(d, position);
        pieces->setIndexedProperty(count,
                                   stringValue(s->substring(shared, position, found < 0 ? length : found)));
        if (found < 0)
            break;
        position = found + d->length();
    }
    return pieces;
}

}  // namespace Nerith
