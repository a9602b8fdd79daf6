#include "text/engine/script/EnumerationCodes.h"

#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/strings/StringText.h"

namespace PlayerScript::textengine {

int32_t enumerationCode(Nerith::String* value, EnumerationTable table) {
    if (value == nullptr)
        return -1;
    for (const EnumerationName& entry : table) {
        if (Nerith::UTF8Text::equals(value, entry.name))
            return entry.code;
    }
    return -1;
}

int32_t requireEnumeration(Nerith::Toplevel* toplevel, Nerith::String* value, const char* property,
                           EnumerationTable table) {
    if (value == nullptr)
        toplevel->throwTypeErrorName(Nerith::kErrorNullParameter, property);
    const int32_t code = enumerationCode(value, table);
    if (code < 0)
        toplevel->throwArgumentErrorName(Nerith::kErrorParameterNotAcceptedValue, property);
    return code;
}

Nerith::String* enumerationName(Nerith::AvmCore* core, int32_t code, EnumerationTable table) {
    for (const EnumerationName& entry : table) {
        if (entry.code == code)
            return core->internCString(entry.name);
    }
    return nullptr;
}

}  // namespace PlayerScript::textengine
