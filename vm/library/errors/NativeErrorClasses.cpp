#include "vm/library/errors/NativeErrorClasses.h"

#include "vm/library/NativeClassCreation.h"

namespace Nerith {

DefinitionErrorClass::DefinitionErrorClass(DispatchTable* classTable)
    : ErrorClass(classTable, createNativeInstance<DefinitionErrorObject>) {}

ClassClosure* DefinitionErrorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<DefinitionErrorClass>(classTable);
}

EvalErrorClass::EvalErrorClass(DispatchTable* classTable)
    : ErrorClass(classTable, createNativeInstance<EvalErrorObject>) {}

ClassClosure* EvalErrorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<EvalErrorClass>(classTable);
}

RangeErrorClass::RangeErrorClass(DispatchTable* classTable)
    : ErrorClass(classTable, createNativeInstance<RangeErrorObject>) {}

ClassClosure* RangeErrorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<RangeErrorClass>(classTable);
}

ReferenceErrorClass::ReferenceErrorClass(DispatchTable* classTable)
    : ErrorClass(classTable, createNativeInstance<ReferenceErrorObject>) {}

ClassClosure* ReferenceErrorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ReferenceErrorClass>(classTable);
}

SecurityErrorClass::SecurityErrorClass(DispatchTable* classTable)
    : ErrorClass(classTable, createNativeInstance<SecurityErrorObject>) {}

ClassClosure* SecurityErrorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<SecurityErrorClass>(classTable);
}

SyntaxErrorClass::SyntaxErrorClass(DispatchTable* classTable)
    : ErrorClass(classTable, createNativeInstance<SyntaxErrorObject>) {}

ClassClosure* SyntaxErrorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<SyntaxErrorClass>(classTable);
}

TypeErrorClass::TypeErrorClass(DispatchTable* classTable)
    : ErrorClass(classTable, createNativeInstance<TypeErrorObject>) {}

ClassClosure* TypeErrorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<TypeErrorClass>(classTable);
}

URIErrorClass::URIErrorClass(DispatchTable* classTable)
    : ErrorClass(classTable, createNativeInstance<URIErrorObject>) {}

ClassClosure* URIErrorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<URIErrorClass>(classTable);
}

VerifyErrorClass::VerifyErrorClass(DispatchTable* classTable)
    : ErrorClass(classTable, createNativeInstance<VerifyErrorObject>) {}

ClassClosure* VerifyErrorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<VerifyErrorClass>(classTable);
}

UninitializedErrorClass::UninitializedErrorClass(DispatchTable* classTable)
    : ErrorClass(classTable, createNativeInstance<UninitializedErrorObject>) {}

ClassClosure* UninitializedErrorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<UninitializedErrorClass>(classTable);
}

ArgumentErrorClass::ArgumentErrorClass(DispatchTable* classTable)
    : ErrorClass(classTable, createNativeInstance<ArgumentErrorObject>) {}

ClassClosure* ArgumentErrorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ArgumentErrorClass>(classTable);
}

}  // namespace Nerith
