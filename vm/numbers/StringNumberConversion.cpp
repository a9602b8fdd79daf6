#include "vm/numbers/StringNumberConversion.h"

#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

String* makeString(AvmCore* core, const char* text, int32_t length) {
    return String::createLatin1(core->gc(), core->sharedStrings(), text, length);
}

}  // namespace

String* convertDoubleToString(AvmCore* core, double value, NumberFormatMode mode, int32_t precision) {
    char text[kDoubleTextCapacity];
    const uint32_t length = formatDouble(value, mode, precision, core->currentCompatibilityFlags(), text);
    if (length == 0)
        return nullptr;
    return makeString(core, text, int32_t(length));
}

String* integerToString(AvmCore* core, int32_t value, int32_t radix, bool unsignedMode) {
    char buffer[kIntegerTextCapacity];
    int32_t length = kIntegerTextCapacity;
    const char* text = convertIntegerToText(value, buffer, length, radix, unsignedMode);
    if (text == nullptr)
        return nullptr;
    return makeString(core, text, length);
}

String* intToDecimalString(AvmCore* core, int32_t value, bool unsignedMode) {
    char buffer[kDecimalIntegerTextCapacity];
    int32_t length = kDecimalIntegerTextCapacity;
    const char* text = convertIntegerToText(value, buffer, length, 10, unsignedMode);
    return makeString(core, text, length);
}

String* convertDoubleToStringRadix(AvmCore* core, double value, int32_t radix) {
    char text[kDoubleRadixTextCapacity];
    const uint32_t length = formatDoubleRadix(value, radix, text);
    if (length == 0)
        return nullptr;
    return makeString(core, text, int32_t(length));
}

TextView textViewOf(const String* string) {
    const uint32_t length = uint32_t(string->length());
    if (string->is8Bit())
        return TextView(string->latin1Units(), length);
    return TextView(string->utf16Units(), length);
}

double stringToNumber(const String* string) {
    return convertStringToNumber(textViewOf(string));
}

}  // namespace Nerith
