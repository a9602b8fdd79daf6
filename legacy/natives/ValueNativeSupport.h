// What the value dispatchers share: the this object of a call, the object
// kinds of the wrapper classes, and results stored for the content version.
#pragma once

#include <cstdint>

class ScriptObject;
struct NativeCallInfo;

namespace valuenatives {

// A Number object's native data is an 8-byte double freed with the object;
// a Boolean object's native-data word is the boolean itself.
constexpr uint8_t kNumberObjectKind = 4;
constexpr uint8_t kBooleanObjectKind = 5;

// The this value as an object (a movie clip as its timeline's object), or
// null when it is none.
ScriptObject* thisObject(NativeCallInfo* call);
// The this value when it is an object atom of that kind; a movie clip or an
// object of another kind gives null.
ScriptObject* thisObjectOfKind(NativeCallInfo* call, uint8_t kind);
// The text as a string value for the content's SWF version.
void setResultText(NativeCallInfo* call, const char* text);
// The argument's 8-bit text (systemMalloc, free it), or null.
char* argumentText(NativeCallInfo* call, int32_t index);

}  // namespace valuenatives
