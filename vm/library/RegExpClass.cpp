#include "vm/library/RegExpClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

RegExpClass::RegExpClass(DispatchTable* classTable) : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* RegExpClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<RegExpClass>(classTable);
}

String* RegExpObject::get_source() {
    nativeNotImplemented(toplevel(), "RegExp/get source");
}

bool RegExpObject::get_global() {
    nativeNotImplemented(toplevel(), "RegExp/get global");
}

bool RegExpObject::get_ignoreCase() {
    nativeNotImplemented(toplevel(), "RegExp/get ignoreCase");
}

bool RegExpObject::get_multiline() {
    nativeNotImplemented(toplevel(), "RegExp/get multiline");
}

int32_t RegExpObject::get_lastIndex() {
    nativeNotImplemented(toplevel(), "RegExp/get lastIndex");
}

void RegExpObject::set_lastIndex(int32_t) {
    nativeNotImplemented(toplevel(), "RegExp/set lastIndex");
}

bool RegExpObject::get_dotall() {
    nativeNotImplemented(toplevel(), "RegExp/get dotall");
}

bool RegExpObject::get_extended() {
    nativeNotImplemented(toplevel(), "RegExp/get extended");
}

TaggedValue RegExpObject::AS3_exec(String*) {
    nativeNotImplemented(toplevel(), "RegExp/exec");
}

}  // namespace Nerith
