#include "vm/objects/MethodClosureClass.h"

#include "vm/core/AvmCore.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/FunctionObject.h"
#include "vm/objects/MethodClosure.h"
#include "vm/exec/MethodEnv.h"
#include "vm/names/Multiname.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/core/Toplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace Nerith {

namespace {

ClassClosure* functionClassOf(Toplevel* toplevel) {
    BuiltinClassTable* classes = toplevel->builtinClasses();
    if (classes == nullptr)
        notBuiltYet("the Function class of an environment without builtin classes");
    return classes->getClass(kBuiltinClassFunction);
}

}  // namespace

MethodClosureClass::MethodClosureClass(DispatchTable* classTable) : ClassClosure(classTable) {
    // Closures delegate to an empty function, as functions do.
    setPrototype(FunctionObject::createEmpty(functionClassOf(toplevel())));
}

ClassClosure* MethodClosureClass::createClassClosure(DispatchTable* classTable) {
    return allocateNativeClassObject<MethodClosureClass>(classTable);
}

MethodClosure* MethodClosureClass::create(MethodEnv* env, TaggedValue receiver) {
    if (MethodClosure* cached = env->findClosure(receiver))
        return cached;
    ScriptInstance* prototype = this->prototype();
    MethodClosure* closure = MethodClosure::create(instanceTable(), prototype, env, receiver);
    closure->setPrototype(prototype);
    env->rememberClosure(receiver, closure);
    return closure;
}

TaggedValue MethodClosureClass::call(uint32_t argc, TaggedValue* argv) {
    return construct(argc, argv);
}

TaggedValue MethodClosureClass::construct(uint32_t argc, TaggedValue* argv) {
    (void)argc;
    (void)argv;
    return kNullObjectValue;
}

}  // namespace Nerith
