// Compiled-code support: the value conversions. Most are one call of the
// core's conversions; the number-value reads are done here because compiled
// code knows the value is a number and wants no dispatch on its kind beyond
// integer or double.
//
// The functions that take no leading argument still need the core for
// strings and objects: they use the core of the running thread.
#include <cmath>
#include <string>

#include "vm/core/AvmCore.h"
#include "vm/core/CoreLibraryHooks.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/numbers/MathUtils.h"
#include "vm/names/Namespace.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

AvmCore* runningCore() {
    return AvmCore::currentCoreOfThread();
}

bool isXmlTab(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r';
}

// Element content: the text without its leading and trailing blanks, with
// NUL, '&', '<' and '>' written as references.
String* escapeElementText(AvmCore* core, String* text) {
    int32_t start = 0;
    int32_t end = text->length();
    while (start < end && isXmlTab(text->charAt(start)))
        start++;
    while (end > start && isXmlTab(text->charAt(end - 1)))
        end--;
    std::u16string out;
    out.reserve(size_t(end - start));
    for (int32_t i = start; i < end; i++) {
        const char16_t unit = text->charAt(i);
        switch (unit) {
            case u'\0':
                out += u"&#x0;";
                break;
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            default:
                out += unit;
                break;
        }
    }
    return core->makeStringUTF16Ordered(AvmCore::kNativeByteOrder, out.data(), int32_t(out.size()));
}

// An attribute value keeps ">" but escapes the quote and the white space
// that reading it back would normalise.
const char16_t* attributeEscape(char16_t unit) {
    switch (unit) {
        case u'\0': return u"&#x0;";
        case u'\t': return u"&#x9;";
        case u'\n': return u"&#xA;";
        case u'\r': return u"&#xD;";
        case u'"': return u"&quot;";
        case u'&': return u"&amp;";
        case u'<': return u"&lt;";
        default: return nullptr;
    }
}

}  // namespace

TaggedValue aotToPrimitive(TaggedValue value) {
    return isObjectValue(value) ? scriptObjectOf(value)->defaultValue() : value;
}

double aotToNumber(TaggedValue value) {
    return runningCore()->valueToNumber(value);
}

int32_t aotToInt(TaggedValue value) {
    return runningCore()->valueToInt32(value);
}

uint32_t aotToUint(TaggedValue value) {
    return uint32_t(runningCore()->valueToInt32(value));
}

bool aotToBoolean(TaggedValue value) {
    return AvmCore::valueToBoolean(value);
}

bool aotDoubleToBoolean(double value) {
    return !std::isnan(value) && value != 0;
}

String* aotCoerceToString(CallFrameRecord* rec, TaggedValue value) {
    return aotCoreOfRecord(rec)->stringOrNullOf(value);
}

String* aotValueToString(CallFrameRecord* rec, TaggedValue value) {
    return aotCoreOfRecord(rec)->valueToString(value);
}

Namespace* aotCoerceToNamespace(CallFrameRecord* rec, TaggedValue value) {
    aotToplevelOfRecord(rec)->coerceToNamespaceType(value);
    return isNamespaceValue(value) ? namespaceOf(value) : nullptr;
}

TaggedValue aotUndefinedToNull(TaggedValue value) {
    return value == kUndefinedValue ? kNullObjectValue : value;
}

TaggedValue aotUintToValue(CallFrameRecord* rec, uint32_t value) {
    return aotCoreOfRecord(rec)->uintToValue(value);
}

TaggedValue aotDoubleToValue(AvmCore* core, double value) {
    return core->doubleToValue(value);
}

int32_t aotDoubleToInt(AvmCore*, double value) {
    return toInt32FromDouble(value);
}

int32_t aotNumberValueToInt(TaggedValue value) {
    return isIntegerValue(value) ? integerOf(value) : saturatingDoubleToInt32(doubleOf(value));
}

uint32_t aotNumberValueToUint(TaggedValue value) {
    return isIntegerValue(value) ? uint32_t(integerOf(value)) : saturatingDoubleToUint32(doubleOf(value));
}

double aotNumberValueToDouble(TaggedValue value) {
    return isIntegerValue(value) ? double(integerOf(value)) : doubleOf(value);
}

bool aotIsTrue(TaggedValue value) {
    return value == kTrueValue;
}

String* aotTypeofString(CallFrameRecord* rec, TaggedValue value) {
    return aotCoreOfRecord(rec)->typeofString(value);
}

String* aotEscapeXmlElement(CallFrameRecord* rec, TaggedValue value) {
    AvmCore* core = aotCoreOfRecord(rec);
    if (isNullOrUndefined(value))
        return core->valueToString(value);
    if (AvmCore::isObjectOfBuiltinType(value, kBuiltinXML) ||
        AvmCore::isObjectOfBuiltinType(value, kBuiltinXMLList))
        return core->coreLibraryHooks().xmlMarkup(value);
    if (isBooleanValue(value) || isNumberValue(value))
        return core->valueToString(value);
    return escapeElementText(core, core->valueToString(value));
}

String* aotEscapeXmlAttribute(CallFrameRecord* rec, TaggedValue value) {
    AvmCore* core = aotCoreOfRecord(rec);
    String* text = core->valueToString(value);
    std::u16string out;
    out.reserve(size_t(text->length()));
    for (int32_t i = 0; i < text->length(); i++) {
        const char16_t unit = text->charAt(i);
        if (const char16_t* entity = attributeEscape(unit))
            out += entity;
        else
            out += unit;
    }
    return core->makeStringUTF16Ordered(AvmCore::kNativeByteOrder, out.data(), int32_t(out.size()));
}

}  // namespace Nerith
