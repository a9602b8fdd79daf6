// What player natives read of script values: arrays of numbers, and the
// text of a value, XML as XML.
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/types/Traits.h"

namespace PlayerScript {

Nerith::ArrayObject* PlayerToplevel::asArray(Nerith::TaggedValue value) {
    if (Nerith::isNull(value) || !core()->isOfType(value, core()->builtinTraits().arrayType))
        return nullptr;
    return static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(value));
}

Nerith::String* PlayerToplevel::dataToString(Nerith::TaggedValue value) {
    const Nerith::BuiltinTraits& builtins = core()->builtinTraits();
    if (!Nerith::isNull(value) && core()->isOfType(value, builtins.xmlType))
        return static_cast<Nerith::XMLObject*>(Nerith::scriptObjectOf(value))->AS3_toXMLString();
    if (!Nerith::isNull(value) && core()->isOfType(value, builtins.xmlListType))
        return static_cast<Nerith::XMLListObject*>(Nerith::scriptObjectOf(value))->AS3_toXMLString();
    return core()->valueToString(value);
}

void PlayerToplevel::readNumberArray(Nerith::TaggedValue value, float* out, uint32_t count) {
    Nerith::ArrayObject* array = asArray(value);
    if (array == nullptr) {
        throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorParameterOfWrongType,
                                {errorArg("0"), errorArg("Array")});
    }
    const uint32_t length = array->getLength();
    for (uint32_t i = 0; i < count; i++)
        out[i] = i < length ? float(core()->valueToNumber(array->getIndexedProperty(i))) : 0.0f;
}

}  // namespace PlayerScript
