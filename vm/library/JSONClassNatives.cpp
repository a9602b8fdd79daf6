// The natives of JSON's class object. The JSON scanner and serializer are
// later work: both raise Error 1001 (see NativeNotImplemented.h).
#include "vm/objects/JSONClass.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

TaggedValue JSONClass::parseCore(String*) {
    nativeNotImplemented(toplevel(), "JSON$/parseCore");
}

String* JSONClass::stringifySpecializedToString(TaggedValue, ScriptInstance*, ScriptInstance*, String*) {
    nativeNotImplemented(toplevel(), "JSON$/stringifySpecializedToString");
}

}  // namespace Nerith
