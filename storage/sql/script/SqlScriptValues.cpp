#include "storage/sql/script/SqlScriptValues.h"

#include <cmath>
#include <string>

#include "CoreLibraryConstants.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/DispatchErrors.h"
#include "player/script/events/EventDispatcherObject.h"
#include "storage/sql/SqlDates.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/library/dates/DateClass.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"

namespace PlayerScript {

namespace {

namespace Core = Nerith::CoreLibraryAbc;
using storage::sql::SqlBoundParameter;
using storage::sql::SqlParameterKind;
using Nerith::TaggedValue;

constexpr double kMillisecondsPerDay = 86400000.0;

bool isInstanceOf(PlayerToplevel* toplevel, TaggedValue value, uint32_t classId) {
    return Nerith::isObjectValue(value) &&
           Nerith::scriptObjectOf(value)->traits()->subtypeof(toplevel->builtinClass(classId)->instanceTraits());
}

// value.toXMLString().
std::u16string xmlTextOf(PlayerToplevel* toplevel, TaggedValue value) {
    Nerith::AvmCore* core = toplevel->core();
    TaggedValue argv[] = {value};
    const TaggedValue method = toplevel->getPublicProperty(value, core->internCString("toXMLString"));
    return sqlUnitsOf(core->valueToString(toplevel->callValue(method, 0, argv)));
}

// The AMF bytes of `value` as ByteArray.writeObject writes them.
std::vector<uint8_t> amfBytesOf(PlayerToplevel* toplevel, TaggedValue value) {
    Nerith::ClassClosure* byteArrays = toplevel->builtinClass(Core::ByteArray::kClassId);
    TaggedValue argv[] = {byteArrays->toValue()};
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(byteArrays->construct(0, argv)));
    bytes->writeObject(value);
    const uint8_t* data = bytes->store().bytes();
    return data != nullptr ? std::vector<uint8_t>(data, data + bytes->store().length()) : std::vector<uint8_t>();
}

// The Julian day number of the date's local wall-clock moment, in whole
// milliseconds; NaN (bound as NULL) for an invalid date.
double julianDayOfDate(Nerith::DateObject* date) {
    if (std::isnan(date->timeValue()))
        return NAN;
    storage::sql::SqlWallClock moment;
    moment.year = int(date->AS3_getFullYear());
    moment.month = int(date->AS3_getMonth()) + 1;
    moment.day = int(date->AS3_getDate());
    moment.hours = int(date->AS3_getHours());
    moment.minutes = int(date->AS3_getMinutes());
    moment.seconds = date->AS3_getSeconds() + date->AS3_getMilliseconds() / 1000.0;
    return double(storage::sql::julianMillisecondsOf(moment)) / kMillisecondsPerDay;
}

// False for a value no kind takes (a namespace).
bool classify(PlayerToplevel* toplevel, TaggedValue value, SqlBoundParameter& parameter) {
    Nerith::AvmCore* core = toplevel->core();
    if (isInstanceOf(toplevel, value, Core::Date::kClassId)) {
        parameter.kind = SqlParameterKind::Date;
        parameter.number = julianDayOfDate(static_cast<Nerith::DateObject*>(Nerith::scriptObjectOf(value)));
    } else if (Nerith::isBooleanValue(value)) {
        parameter.kind = SqlParameterKind::Boolean;
        parameter.integer = value == Nerith::kTrueValue ? 1 : 0;
    } else if (Nerith::isNumberValue(value)) {
        const double number = core->valueToNumber(value);
        const int32_t truncated = Nerith::toInt32FromDouble(number);
        if (double(truncated) == number) {
            parameter.kind = SqlParameterKind::Integer;
            parameter.integer = truncated;
        } else {
            parameter.kind = SqlParameterKind::Double;
            parameter.number = number;
        }
    } else if (Nerith::isNullOrUndefined(value)) {
        parameter.kind = SqlParameterKind::Null;
    } else if (isInstanceOf(toplevel, value, Core::XML::kClassId)) {
        parameter.kind = SqlParameterKind::Xml;
        parameter.text = xmlTextOf(toplevel, value);
    } else if (isInstanceOf(toplevel, value, Core::XMLList::kClassId)) {
        parameter.kind = SqlParameterKind::XmlList;
        parameter.text = xmlTextOf(toplevel, value);
    } else if (Nerith::isObjectValue(value)) {
        parameter.kind = SqlParameterKind::Blob;
        parameter.bytes = amfBytesOf(toplevel, value);
    } else if (Nerith::isStringValue(value)) {
        parameter.kind = SqlParameterKind::String;
        parameter.text = sqlUnitsOf(Nerith::stringOf(value));
    } else {
        return false;
    }
    return true;
}

// new XML(text) or new XMLList(text); the text itself when it does not
// parse.
TaggedValue xmlOrText(PlayerToplevel* toplevel, uint32_t classId, Nerith::String* text) {
    Nerith::AvmCore* core = toplevel->core();
    return Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            Nerith::ClassClosure* cls = toplevel->builtinClass(classId);
            TaggedValue argv[] = {cls->toValue(), Nerith::stringValue(text)};
            return cls->construct(1, argv);
        },
        [&](Nerith::Exception*) { return Nerith::stringValue(text); });
}

TaggedValue newDate(PlayerToplevel* toplevel, std::initializer_list<double> arguments) {
    Nerith::AvmCore* core = toplevel->core();
    Nerith::ClassClosure* dates = toplevel->builtinClass(Core::Date::kClassId);
    TaggedValue argv[8] = {dates->toValue()};
    uint32_t argc = 0;
    for (double argument : arguments)
        argv[++argc] = core->doubleToValue(argument);
    return dates->construct(argc, argv);
}

// A Julian day number as the local wall-clock Date it names.
TaggedValue dateOfJulianDay(PlayerToplevel* toplevel, double julianDay) {
    storage::sql::SqlJulianSplit split;
    if (!storage::sql::splitJulianDay(julianDay, split))
        return newDate(toplevel, {NAN});
    const storage::sql::SqlWallClock& moment = split.moment;
    return newDate(toplevel, {double(moment.year), double(moment.month - 1), double(moment.day),
                              double(moment.hours), double(moment.minutes), double(split.wholeSeconds),
                              double(split.milliseconds)});
}

TaggedValue textValue(PlayerToplevel* toplevel, const std::u16string& units,
                      storage::sql::SqlDeclaredTypeClass typeClass) {
    Nerith::AvmCore* core = toplevel->core();
    Nerith::String* text = core->newStringUTF16(units.data(), int32_t(units.size()));
    switch (typeClass) {
        case storage::sql::kSqlTypeXml:
            return xmlOrText(toplevel, Core::XML::kClassId, text);
        case storage::sql::kSqlTypeXmlList:
            return xmlOrText(toplevel, Core::XMLList::kClassId, text);
        case storage::sql::kSqlTypeNumeric: {
            const double number = core->valueToNumber(Nerith::stringValue(text));
            return std::isnan(number) ? Nerith::stringValue(text) : core->doubleToValue(number);
        }
        case storage::sql::kSqlTypeDate: {
            Nerith::ClassClosure* dates = toplevel->builtinClass(Core::Date::kClassId);
            TaggedValue argv[] = {dates->toValue(), Nerith::stringValue(text)};
            return dates->construct(1, argv);
        }
        case storage::sql::kSqlTypeBoolean:
            return Nerith::booleanValue(text->length() != 0);
        default:
            return Nerith::stringValue(text);
    }
}

TaggedValue numberValue(PlayerToplevel* toplevel, double number, storage::sql::SqlDeclaredTypeClass typeClass) {
    Nerith::AvmCore* core = toplevel->core();
    switch (typeClass) {
        case storage::sql::kSqlTypeText:
            return Nerith::stringValue(core->valueToString(core->doubleToValue(number)));
        case storage::sql::kSqlTypeDate:
            return dateOfJulianDay(toplevel, number);
        case storage::sql::kSqlTypeBoolean:
            return Nerith::booleanValue(number != 0);
        default:
            return core->doubleToValue(number);
    }
}

// ByteArray.readObject over the bytes.
TaggedValue amfValueOf(PlayerToplevel* toplevel, const std::vector<uint8_t>& blob) {
    Nerith::ClassClosure* byteArrays = toplevel->builtinClass(Core::ByteArray::kClassId);
    TaggedValue argv[] = {byteArrays->toValue()};
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(byteArrays->construct(0, argv)));
    if (!blob.empty())
        bytes->store().write(blob.data(), uint32_t(blob.size()));
    bytes->set_position(0);
    return bytes->readObject();
}

}  // namespace

std::u16string sqlUnitsOf(Nerith::String* text) {
    if (text == nullptr)
        return {};
    const size_t length = size_t(text->length());
    if (!text->is8Bit())
        return std::u16string(text->utf16Units(), length);
    std::u16string units(length, u'\0');
    const uint8_t* latin1 = text->latin1Units();
    for (size_t i = 0; i < length; i++)
        units[i] = latin1[i];
    return units;
}

std::vector<SqlBoundParameter> captureSqlParameters(PlayerToplevel* toplevel, TaggedValue parameters) {
    std::vector<SqlBoundParameter> captured;
    if (!Nerith::isObjectValue(parameters))
        return captured;
    Nerith::ScriptInstance* object = Nerith::scriptObjectOf(parameters);
    Nerith::AvmCore* core = toplevel->core();
    // Room for the few values a statement usually takes, in one allocation.
    constexpr size_t kUsualParameterCount = 4;
    captured.reserve(kUsualParameterCount);
    for (uint32_t index = object->nextNameIndex(0); index != 0; index = object->nextNameIndex(index)) {
        const TaggedValue key = object->nextName(index);
        // Filled in place: a record holds three containers.
        SqlBoundParameter& parameter = captured.emplace_back();
        if (!classify(toplevel, object->nextValue(index), parameter)) {
            captured.pop_back();
            continue;
        }
        if (Nerith::isStringValue(key))
            parameter.name = sqlUnitsOf(Nerith::stringOf(key));
        else
            parameter.index = Nerith::toInt32FromDouble(core->valueToNumber(key));
    }
    return captured;
}

TaggedValue sqlColumnValue(PlayerToplevel* toplevel, const storage::sql::SqlResultRow& row, size_t column) {
    const storage::sql::SqlColumnValue& value = row.values[column];
    const storage::sql::SqlDeclaredTypeClass typeClass =
        column < row.columns->typeClasses.size() ? row.columns->typeClasses[column] : storage::sql::kSqlTypeNone;
    switch (value.storageClass) {
        case SQLITE_BLOB:
            return amfValueOf(toplevel, value.blob);
        case SQLITE_TEXT:
            return textValue(toplevel, value.text, typeClass);
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return numberValue(toplevel, value.number, typeClass);
        default:
            return Nerith::kNullObjectValue;
    }
}

Nerith::ScriptInstance* sqlRowItem(EventDispatcherObject* owner, Nerith::ClassClosure* itemClass,
                                   const storage::sql::SqlResultRow& row) {
    PlayerToplevel* toplevel = PlayerToplevel::of(owner);
    PlayerAvmCore* core = toplevel->playerCore();
    Nerith::ScriptInstance* item = nullptr;
    reportingErrors(owner, [&] {
        TaggedValue argv[] = {itemClass->toValue()};
        item = Nerith::scriptObjectOf(itemClass->construct(0, argv));
        return false;
    });
    if (item == nullptr)
        return nullptr;
    for (size_t column = 0; column < row.values.size(); column++) {
        reportingErrors(owner, [&] {
            const std::string& name = row.columns->names[column];
            const TaggedValue value = sqlColumnValue(toplevel, row, column);
            toplevel->setPublicProperty(item->toValue(),
                                        core->internStringUTF8(name.c_str(), int32_t(name.size())), value);
            return false;
        });
    }
    return item;
}

}  // namespace PlayerScript
