#include "vm/JSONClass.h"

#include "vm/NotBuiltYet.h"

namespace Nerith {

// JSON has no instances and keeps the prototype it is given.
JSONClass::JSONClass(DispatchTable* classTable) : ClassClosure(classTable) {}

TaggedValue JSONClass::parseCore(String* text) {
    (void)text;
    notBuiltYet("the JSON parser of the core library (JSON$/parseCore)");
}

}  // namespace Nerith
