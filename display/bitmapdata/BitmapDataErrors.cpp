#include "display/bitmapdata/BitmapDataErrors.h"

#include <string>

#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript::bitmapdataerrors {

void invalidBitmapData(Nerith::ScriptInstance* self) {
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                      kErrorInvalidBitmapData);
}

void nullParameter(Nerith::ScriptInstance* self, const char* name) {
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter,
                                      {toplevel->errorArg(name)});
}

void wrongType(Nerith::ScriptInstance* self, const char* name, const char* type) {
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorParameterOfWrongType,
                                      {toplevel->errorArg(name), toplevel->errorArg(type)});
}

void notAcceptedValue(Nerith::ScriptInstance* self, const char* name) {
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                      Nerith::kErrorParameterNotAcceptedValue, {toplevel->errorArg(name)});
}

void invalidParameter(Nerith::ScriptInstance* self) {
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                      Nerith::kErrorInvalidParameter);
}

void indexOutOfBoundsRange(Nerith::ScriptInstance* self) {
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassRangeError,
                                                      Nerith::kErrorIndexOutOfBounds);
}

void indexOutOfBoundsArgument(Nerith::ScriptInstance* self) {
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                      Nerith::kErrorIndexOutOfBounds);
}

void negativeParameter(Nerith::ScriptInstance* self, const char* name, int32_t value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    toplevel->throwPlayerErrorOfClass(
        Nerith::kBuiltinClassRangeError, kErrorParameterNegative,
        {toplevel->errorArg(name), toplevel->errorArg(std::to_string(value).c_str())});
}

void filterRefused(Nerith::ScriptInstance* self) {
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                      kErrorFilterOperationRefused);
}

void sharedByteArray(Nerith::ScriptInstance* self) {
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                      kErrorSharedByteArrayRefused);
}

void operationFailed(Nerith::ScriptInstance* self) {
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorOperationFailed);
}

}  // namespace PlayerScript::bitmapdataerrors
